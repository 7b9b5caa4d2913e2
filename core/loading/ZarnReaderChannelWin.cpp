// The reader started with CreateProcessW: the program by its full path (never looked up), no console
// window, its frames on a named pipe that only this process reads, handed over as a handle of its own
// (--frames=N): its standard handles are all the NUL device, so the C runtime's stdout, which a plug-in's
// printf writes to, never was the pipe. The pipe is named (anonymous pipes cannot be read with a time
// limit) with this process's id and a counter, made as the first and only instance, and refuses remote
// clients. The reader runs in a job object that is killed when its last handle closes, so the reader
// and whatever its plug-in starts end with this process however it ends; the job is ended as soon as
// the reader has, so a plug-in's child process never outlives its reading.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderChannel.h"

namespace zarn {

struct TZarnReaderProcess::Channel::Impl {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;  // signalled when an overlapped read completes
    bool collected = false;
    DWORD exitCode = 0;

    ~Impl()
    {
        for (HANDLE handle : {pipe, event, process, job}) {
            if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
                CloseHandle(handle);
        }
    }

    // The reader's job (it and whatever its plug-in started), then the reader's exit code.
    void Collect() noexcept
    {
        if (collected || process == nullptr)
            return;
        WaitForSingleObject(process, INFINITE);
        GetExitCodeProcess(process, &exitCode);
        if (job != nullptr)
            TerminateJobObject(job, 1);
        collected = true;
    }

    bool Ended() const noexcept { return collected || WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }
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

// "program" --frames=N "plugin"...: no path can hold a '"', and none ends in a backslash, so plain quotes
// suffice.
std::wstring CommandLine(const std::filesystem::path& program, HANDLE frames,
                         const std::vector<std::filesystem::path>& plugins)
{
    std::wstring line = L"\"" + program.wstring() + L"\" --frames=" +
                        std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frames)));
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

    FImpl->job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (FImpl->job == nullptr ||
        !SetInformationJobObject(FImpl->job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        FailToStart(program, GetLastError());

    // The reader inherits these two handles only, none of this program's files.
    HANDLE inherited[2] = {writeEnd.handle, nul.handle};
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listBytes(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize))
        FailToStart(program, GetLastError());
    const struct ListEnd {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListEnd() { DeleteProcThreadAttributeList(list); }
    } listEnd{list};
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                   nullptr))
        FailToStart(program, GetLastError());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul.handle;
    startup.StartupInfo.hStdOutput = nul.handle;
    startup.StartupInfo.hStdError = nul.handle;
    startup.lpAttributeList = list;
    PROCESS_INFORMATION info{};
    std::wstring commandLine = CommandLine(program, writeEnd.handle, plugins);
    // Suspended until it is in the job, so nothing it starts can be outside.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                        &startup.StartupInfo, &info))
        FailToStart(program, GetLastError());
    FImpl->process = info.hProcess;
    if (!AssignProcessToJobObject(FImpl->job, info.hProcess)) {
        const DWORD error = GetLastError();
        TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        FImpl->Collect();
        FailToStart(program, error);
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
}

TZarnReaderProcess::Channel::~Channel()
{
    Kill();
}

std::size_t TZarnReaderProcess::Channel::Read(char* buffer, std::size_t size, std::chrono::milliseconds wait,
                                              bool& ended)
{
    ended = false;
    if (FImpl->pipe == INVALID_HANDLE_VALUE) {
        ended = true;
        return 0;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = FImpl->event;
    ResetEvent(FImpl->event);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(size > 0x10000000 ? 0x10000000 : size);
    if (!ReadFile(FImpl->pipe, buffer, wanted, nullptr, &overlapped)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            // ERROR_BROKEN_PIPE: every writer has closed its end; the reader's own end is told by the process.
            if (FImpl->Ended())
                ended = true;
            else
                Sleep(static_cast<DWORD>(wait.count()));
            return 0;
        }
        // A pending read completes as soon as any byte comes: once the reader has ended and the read
        // is still pending, the reader has nothing more to say (a child of its plug-in may hold the pipe).
        const HANDLE waitFor[2] = {FImpl->event, FImpl->process};
        const DWORD woke = WaitForMultipleObjects(2, waitFor, FALSE, static_cast<DWORD>(wait.count()));
        if (woke != WAIT_OBJECT_0) {
            CancelIo(FImpl->pipe);
            if (GetOverlappedResult(FImpl->pipe, &overlapped, &got, TRUE) && got > 0)
                return got;  // the bytes came while the read was being cancelled
            if (woke == WAIT_OBJECT_0 + 1)
                ended = true;
            return 0;
        }
    }
    if (!GetOverlappedResult(FImpl->pipe, &overlapped, &got, TRUE)) {
        ended = FImpl->Ended();
        return 0;
    }
    return got;
}

std::string TZarnReaderProcess::Channel::WaitForExit(bool& exited)
{
    FImpl->Collect();
    const DWORD code = FImpl->exitCode;
    exited = code < 0xC0000000u;
    if (!exited) {  // an exception code: the reader died of an unhandled exception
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
    if (FImpl->job != nullptr && !FImpl->collected)
        TerminateJobObject(FImpl->job, 1);
    if (FImpl->process != nullptr && !FImpl->collected)
        TerminateProcess(FImpl->process, 1);
    FImpl->Collect();
}

}  // namespace zarn
