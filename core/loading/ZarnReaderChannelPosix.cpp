// The reader started with posix_spawn: no shell, the program by its full path, its standard input from
// /dev/null, its standard output on a pipe that only this process reads.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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
    bool collected = false;
    int status = 0;

    void Collect() noexcept
    {
        if (collected || pid < 0)
            return;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        collected = true;
    }
};

namespace {

[[noreturn]] void FailToStart(const std::filesystem::path& program, int error)
{
    const auto& parts = messages::kReaderNotStarted;
    throw ReaderFailure(std::string(parts[0]) + QuotedMessage(PathUtf8(program), parts[1]) + std::strerror(error));
}

// Spawn attributes: the reader starts with every signal at its default and none blocked, whatever the
// program (or a library in it) has set for itself.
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
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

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
    std::vector<std::string> arguments{program.native()};
    for (const std::filesystem::path& plugin : plugins)
        arguments.push_back(plugin.native());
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
}

TZarnReaderProcess::Channel::~Channel()
{
    Kill();
}

std::size_t TZarnReaderProcess::Channel::Read(char* buffer, std::size_t size, std::chrono::milliseconds limit,
                                              bool& timedOut)
{
    timedOut = false;
    for (;;) {
        pollfd watch{FImpl->fd, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(limit.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            Kill();
            timedOut = true;
            return 0;
        }
        const ssize_t got = read(FImpl->fd, buffer, size);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

std::string TZarnReaderProcess::Channel::WaitForExit()
{
    FImpl->Collect();
    const int status = FImpl->status;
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
    if (FImpl->fd >= 0)
        close(FImpl->fd);
    FImpl->fd = -1;
}

}  // namespace zarn
