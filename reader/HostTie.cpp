#include "HostTie.h"

#ifdef __linux__
#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace zarn::reader {

#ifdef __linux__

void DieWithHost(long host)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended before the signal was asked for; the reader was then handed to another
    // parent already and the signal will never come.
    if (host > 0 && getppid() != static_cast<pid_t>(host))
        _exit(kReaderUsageExit);
}

void GuardProcessGroup(OutputHandle stream)
{
    const pid_t reader = getpid();
    if (getpgrp() != reader)
        return;  // started by hand from a shell: the group is the shell's job, not the reader's
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, SIGUSR2);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &wake, &before);
    const pid_t watcher = fork();
    if (watcher != 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return;
    }
    // The watcher: nothing of the reader's but standard error, and SIGUSR2 when the reader ends.
    close(stream);
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
    }
    prctl(PR_SET_PDEATHSIG, SIGUSR2);
    if (getppid() == reader) {
        int signal = 0;
        while (sigwait(&wake, &signal) != 0) {
        }
    }
    kill(0, SIGKILL);  // the group: the reader's plug-in children, and the watcher itself
    _exit(0);
}

#else

void DieWithHost(long)
{}
void GuardProcessGroup(OutputHandle)
{}

#endif

}  // namespace zarn::reader
