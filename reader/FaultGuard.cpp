#include "FaultGuard.h"

#include "GuardedText.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace zarn::reader {
namespace {

OutputHandle gOut;

// Exit status after an overflow was reported; the program reads the frame, not the status.
constexpr int kOverflowExit = 3;

#ifdef _WIN32

LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2 &&
        TGuardedText::IsGuardPage(reinterpret_cast<const void*>(record->ExceptionInformation[1]))) {
        WriteFrame(gOut, Frame::Overflow, {});
        TerminateProcess(GetCurrentProcess(), kOverflowExit);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* info)
{
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

#else

void OnFault(int signal, siginfo_t* info, void*)
{
    if (TGuardedText::IsGuardPage(info->si_addr)) {
        WriteFrame(gOut, Frame::Overflow, {});
        _exit(kOverflowExit);
    }
    // Any other fault: back to the default, and the faulting instruction runs again and ends the reader.
    std::signal(signal, SIG_DFL);
}

#endif

// The reader never returns from main and ends through _Exit: an exit handler runs only when a plug-in
// called exit, which the program is told so that it names the plug-in for it.
void OnPluginExit()
{
    WriteFrame(gOut, Frame::Exited, {});
}

}  // namespace

void InstallFaultGuard(OutputHandle out)
{
    gOut = out;
    std::atexit(OnPluginExit);
#ifdef _WIN32
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    AddVectoredExceptionHandler(1, OnException);
    SetUnhandledExceptionFilter(OnUnhandled);
#else
    // The handler runs on a stack of its own: a plug-in may fault because its stack ran out.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
#endif
}

}  // namespace zarn::reader
