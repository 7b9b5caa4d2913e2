// The reader started with CreateProcessW: the program by its full path (never looked up), no console
// window, its standard output on a named pipe that only this process reads. The pipe is named (anonymous
// pipes cannot be read with a time limit) with this process's id and a counter, made as the first and
// only instance, and refuses remote clients.
#include <atomic>
#include <cstdio>
#include <string>

#include <windows.h>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderChannel.h"

namespace zarn {

struct TZarnReaderProcess::Channel::Impl {
    HANDLE process = nullptr;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;  // signalled when an overlapped read completes
    bool collected = false;
    DWORD exitCode = 0;

    ~Impl()
    {
        if (pipe != INVALID_HANDLE_VALUE)
            CloseHandle(pipe);
        if (event != nullptr)
            CloseHandle(event);
        if (process != nullptr)
            CloseHandle(process);
    }

    void Collect() noexcept
    {
        if (collected || process == nullptr)
            return;
        WaitForSingleObject(process, INFINITE);
        GetExitCodeProcess(process, &exitCode);
        collected = true;
    }
};

namespace {

[[noreturn]] void FailToStart(const std::filesystem::path& program, DWORD error)
{
    const auto& parts = messages::kReaderNotStarted;
    throw ReaderFailure(std::string(parts[0]) + QuotedMessage(PathUtf8(program), parts[1]) + "error " +
                        std::to_string(error));
}

std::wstring PipeName()
{
    static std::atomic<unsigned> counter{0};
    return L"\\\\.\\pipe\\zarn_tel_reader-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount64());
}

// A handle closed when the scope is left.
struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~OwnedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
            CloseHandle(handle);
    }
};

// "program" "plugin"...: no path can hold a '"', and none ends in a backslash, so plain quotes suffice.
std::wstring CommandLine(const std::filesystem::path& program, const std::vector<std::filesystem::path>& plugins)
{
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::filesystem::path& plugin : plugins)
        line += L" \"" + std::filesystem::absolute(plugin).wstring() + L"\"";
    return line;
}

}  // namespace

TZarnReaderProcess::Channel::Channel(const std::filesystem::path& program,
                                     const std::vector<std::filesystem::path>& plugins)
    : FImpl(std::make_unique<Impl>())
{
    const std::wstring name = PipeName();
    FImpl->pipe = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 64 * 1024, 0, nullptr);
    if (FImpl->pipe == INVALID_HANDLE_VALUE)
        FailToStart(program, GetLastError());
    FImpl->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    OwnedHandle writeEnd{CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr)};
    OwnedHandle nul{CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr)};
    if (FImpl->event == nullptr || writeEnd.handle == INVALID_HANDLE_VALUE || nul.handle == INVALID_HANDLE_VALUE)
        FailToStart(program, GetLastError());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.handle;
    startup.hStdOutput = writeEnd.handle;
    startup.hStdError = nul.handle;
    PROCESS_INFORMATION info{};
    std::wstring commandLine = CommandLine(program, plugins);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info))
        FailToStart(program, GetLastError());
    CloseHandle(info.hThread);
    FImpl->process = info.hProcess;
}

TZarnReaderProcess::Channel::~Channel()
{
    Kill();
}

std::size_t TZarnReaderProcess::Channel::Read(char* buffer, std::size_t size, std::chrono::milliseconds limit,
                                              bool& timedOut)
{
    timedOut = false;
    if (FImpl->pipe == INVALID_HANDLE_VALUE)
        return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = FImpl->event;
    ResetEvent(FImpl->event);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(size > 0x10000000 ? 0x10000000 : size);
    if (!ReadFile(FImpl->pipe, buffer, wanted, nullptr, &overlapped)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING)
            return 0;  // ERROR_BROKEN_PIPE: the reader has closed its end
        if (WaitForSingleObject(FImpl->event, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
            CancelIo(FImpl->pipe);
            GetOverlappedResult(FImpl->pipe, &overlapped, &got, TRUE);
            Kill();
            timedOut = true;
            return 0;
        }
    }
    if (!GetOverlappedResult(FImpl->pipe, &overlapped, &got, TRUE))
        return 0;
    return got;
}

std::string TZarnReaderProcess::Channel::WaitForExit()
{
    FImpl->Collect();
    const DWORD code = FImpl->exitCode;
    if (code >= 0xC0000000u) {  // an exception code: the reader died of an unhandled exception
        char text[32];
        std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
        return text;
    }
    if (code != 0)
        return "exit status " + std::to_string(code);
    return {};
}

void TZarnReaderProcess::Channel::Kill() noexcept
{
    if (FImpl->process != nullptr && !FImpl->collected)
        TerminateProcess(FImpl->process, 1);
    FImpl->Collect();
}

}  // namespace zarn
