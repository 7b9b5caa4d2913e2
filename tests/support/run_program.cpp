/*
 * Starts a program with posix_spawn, its standard streams set up by file actions, and collects its
 * output and exit status. RunProgram makes three pipes, builds the argument and environment
 * arrays, spawns, and closes the parent's copies of the child's ends. Exchange then moves bytes
 * through one poll loop until each pipe is closed, and only after that is the child waited for.
 * Waiting first could hang, since a child blocked on a full output pipe does not exit.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace zarn_test {
namespace {

// Owns both ends of a pipe; -1 marks a closed end, so closing twice does nothing. Pass it by
// reference: a copy would close the same descriptors again.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        // The copies that dup2 makes in the child lack the close-on-exec flag, so only those
        // survive there. Otherwise the child would hold the write end of its own standard input
        // and never see it end.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        read = fds[0];
        write = fds[1];
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    void CloseRead()
    {
        if (read >= 0) {
            close(read);
            read = -1;
        }
    }
    void CloseWrite()
    {
        if (write >= 0) {
            close(write);
            write = -1;
        }
    }
};

// Feeds `input` to `in` and drains `out` and `err` at the same time, so neither side waits on a full pipe.
void Exchange(Pipe& in, std::string_view input, Pipe& out, Pipe& err, ProgramResult& result)
{
    // A blocking write larger than the pipe's free space would stall here while the program waits
    // for its output to be drained.
    fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
        in.CloseWrite();
    }
    char buf[65536];
    while (in.write >= 0 || out.read >= 0 || err.read >= 0) {
        pollfd fds[3];
        int count = 0;
        auto add = [&](int fd, short events) {
            if (fd >= 0) {
                fds[count++] = pollfd{fd, events, 0};
            }
        };
        add(in.write, POLLOUT);
        add(out.read, POLLIN);
        add(err.read, POLLIN);
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("poll failed");
        }
        // poll also reports POLLHUP and POLLERR unasked, so a closed far end reaches the read or
        // write below, whose result ends that stream.
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            const int fd = fds[i].fd;
            if (fd == in.write) {
                const ssize_t n = write(fd, input.data(), input.size());
                if (n > 0) {
                    input.remove_prefix(static_cast<std::size_t>(n));
                }
                // Done, or the program stopped reading (EPIPE): either way its input ends here.
                if (input.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    in.CloseWrite();
                }
                continue;
            }
            Pipe& from = fd == out.read ? out : err;
            std::string& text = fd == out.read ? result.out : result.err;
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                from.CloseRead();
            }
        }
    }
}

// The test's environment with the changes applied (see ProgramRun::environment).
std::vector<std::string> Environment(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    for (const std::string& change : changes) {
        // The "=" keeps a change to PATH from removing PATHEXT. "A=1" drops any old A and appends
        // the new one, "A=" leaves A empty, and a bare "A" only removes it.
        const std::string name = change.substr(0, change.find('=')) + "=";
        std::erase_if(variables, [&](const std::string& variable) { return variable.starts_with(name); });
        if (change.find('=') != std::string::npos) {
            variables.push_back(change);
        }
    }
    return variables;
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run)
{
    // A program that ends before reading all of its input must not stop the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);

    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (run.stdinBytes) {
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    } else {
        const char* file = run.stdinFile.empty() ? "/dev/null" : run.stdinFile.c_str();
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, file, O_RDONLY, 0);
    }
    if (run.stdoutFile.empty()) {
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.stdoutFile.c_str(),
                                         O_WRONLY | O_CREAT | (run.appendToStdoutFile ? O_APPEND : O_TRUNC), 0644);
    }
    // With stdoutFile set as well, merged errors still go to the pipe and so into result.out, not
    // into the file.
    posix_spawn_file_actions_adddup2(&actions, run.stderrToStdout ? out.write : err.write, STDERR_FILENO);

    std::vector<char*> argv;
    for (const std::string& arg : run.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // envp points into these strings, so they must live, unchanged, until posix_spawn returns.
    const std::vector<std::string> environment = Environment(run.environment);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramResult result;
    if (spawned != 0) {
        result.err = "cannot start " + run.argv[0];
        return result;
    }
    // Only the child keeps these ends: the reads below see the end of output when it exits.
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    if (!run.stdinBytes) {
        in.CloseWrite();
    }
    // The temporary string lasts until Exchange returns, which keeps its string_view valid.
    Exchange(in, run.stdinBytes.value_or(std::string()), out, err, result);

    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // exit(3) gives 3; death by a signal gives -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace zarn_test
