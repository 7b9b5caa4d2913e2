// The reader started with posix_spawn: no shell, the program by its full path, its standard input from
// /dev/null, its standard output on a pipe that only this process reads, in a process group of its own.
// Its end is seen on the process (a pidfd, or waitid), not on the pipe's end of file, which a plug-in's
// forked child could put off for as long as it lives; that child is killed with the reader's group.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderChannel.h"

extern char** environ;

namespace zarn {

struct TZarnReaderProcess::Channel::Impl {
    pid_t pid = -1;
    int fd = -1;
    int pidfd = -1;  // readable once the reader has ended (Linux 5.3 and later; else -1)
    bool pipeClosed = false;
    bool collected = false;
    int status = 0;

    // Whether the reader has ended, without collecting it: until it is collected its process id, which
    // is its process group's too, cannot be given to another process.
    bool Ended() const noexcept
    {
        siginfo_t info{};
        return collected ||
               (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid);
    }

    // The reader's group (it and whatever its plug-in forked), then the reader collected.
    void Collect() noexcept
    {
        if (collected || pid < 0)
            return;
        kill(-pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        collected = true;
    }

    bool PipeHasData() const noexcept
    {
        pollfd watch{fd, POLLIN, 0};
        return poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN) != 0;
    }
};

namespace {

[[noreturn]] void FailToStart(const std::filesystem::path& program, int error)
{
    const auto& parts = messages::kReaderNotStarted;
    throw ReaderFailure(std::string(parts[0]) + QuotedMessage(PathUtf8(program), parts[1]) + std::strerror(error));
}

// Spawn attributes: the reader starts with every signal at its default and none blocked, whatever the
// program (or a library in it) has set for itself, and leads a process group of its own, so that it and
// whatever its plug-in forks can be ended together.
struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes()
    {
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

int OpenProcessHandle(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    explicit SpawnActions(int pipeWrite)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeWrite, STDOUT_FILENO);
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

TZarnReaderProcess::Channel::Channel(const std::filesystem::path& program,
                                     const std::vector<std::filesystem::path>& plugins)
    : FImpl(std::make_unique<Impl>())
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        FailToStart(program, errno);
    SpawnAttributes attributes;
    SpawnActions actions(fds[1]);
    // Absolute paths: the current folder is this program's and may change (a relative path would also be
    // looked up in the system's library path by the dynamic loader).
    std::vector<std::string> arguments{program.native(), "--host=" + std::to_string(getpid())};
    for (const std::filesystem::path& plugin : plugins)
        arguments.push_back(std::filesystem::absolute(plugin).native());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int error =
        posix_spawn(&FImpl->pid, arguments[0].c_str(), &actions.actions, &attributes.attr, argv.data(), environ);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        FImpl->pid = -1;
        FailToStart(program, error);
    }
    FImpl->fd = fds[0];
    FImpl->pidfd = OpenProcessHandle(FImpl->pid);
}

TZarnReaderProcess::Channel::~Channel()
{
    Kill();
}

std::size_t TZarnReaderProcess::Channel::Read(char* buffer, std::size_t size, std::chrono::milliseconds wait,
                                              bool& ended)
{
    ended = false;
    if (FImpl->fd < 0) {
        ended = true;
        return 0;
    }
    pollfd watch[2] = {{FImpl->fd, POLLIN, 0}, {FImpl->pidfd, POLLIN, 0}};
    if (FImpl->pipeClosed)
        watch[0].fd = -1;  // poll skips it
    const nfds_t count = FImpl->pidfd >= 0 ? 2 : 1;
    const int ready = poll(watch, count, static_cast<int>(wait.count()));
    if (ready < 0 && errno != EINTR)
        FImpl->pipeClosed = true;
    if (!FImpl->pipeClosed && (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const ssize_t got = read(FImpl->fd, buffer, size);
        if (got > 0)
            return static_cast<std::size_t>(got);
        if (got == 0 || (errno != EINTR && errno != EAGAIN))
            FImpl->pipeClosed = true;
        return 0;
    }
    // Nothing to read now. Once the reader has ended, what it wrote before is all in the pipe already.
    if (FImpl->Ended() && (FImpl->pipeClosed || !FImpl->PipeHasData()))
        ended = true;
    return 0;
}

std::string TZarnReaderProcess::Channel::WaitForExit(bool& exited)
{
    FImpl->Collect();
    const int status = FImpl->status;
    exited = WIFEXITED(status);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::string text = "signal " + std::to_string(signal);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
        if (const char* name = sigabbrev_np(signal))
            text += std::string(" SIG") + name;
#endif
        return text;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return {};
}

void TZarnReaderProcess::Channel::Kill() noexcept
{
    if (FImpl->pid >= 0 && !FImpl->collected)
        kill(FImpl->pid, SIGKILL);
    FImpl->Collect();
    for (int* fd : {&FImpl->fd, &FImpl->pidfd}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

}  // namespace zarn
