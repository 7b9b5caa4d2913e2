#include "ZarnDynLib.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zarn {

TZarnDynLib& TZarnDynLib::operator=(TZarnDynLib&& other) noexcept
{
    if (this != &other) {
        Close();
        FHandle = other.FHandle;
        other.FHandle = nullptr;
    }
    return *this;
}

#ifdef _WIN32

namespace {

// SetDefaultDllDirectories and the LOAD_LIBRARY_SEARCH_ flags came with Windows 8 and, for Windows 7, with
// its update KB2533623: asked for at run time, so that the programs start without the update too.
using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

SetDefaultDllDirectoriesFunction SetDefaultDllDirectoriesOfTheSystem()
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel == nullptr ? nullptr
                             : reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                                   reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
}

bool SearchFlagsKnown()
{
    static const bool known = SetDefaultDllDirectoriesOfTheSystem() != nullptr;
    return known;
}

}  // namespace

void RestrictDllSearch()
{
    if (const SetDefaultDllDirectoriesFunction restrict = SetDefaultDllDirectoriesOfTheSystem()) {
        restrict(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
        return;
    }
    // Without it the current folder at least leaves the search (the program's folder and the system's
    // come first in any case).
    SetDllDirectoryW(L"");
}

void* LoadSystemLibrary(const wchar_t* name)
{
    if (SearchFlagsKnown())
        return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    return LoadLibraryW((std::wstring(folder) + L"\\" + name).c_str());
}

TZarnDynLib TZarnDynLib::Open(const std::filesystem::path& path, std::string* error)
{
    const std::filesystem::path full = std::filesystem::absolute(path);
    // No "insert a disk" or "bad image" boxes for a broken file: a candidate that fails is skipped quietly.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Given by its full path; what the plug-in itself imports comes from the system folder, the
    // program's folder and the plug-in's own folder only (without the search flags: the plug-in's folder
    // first, then the system's usual order without the current folder, which RestrictDllSearch took out).
    HMODULE module =
        LoadLibraryExW(full.c_str(), nullptr,
                       SearchFlagsKnown() ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                                LOAD_LIBRARY_SEARCH_SYSTEM32
                                          : LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(oldMode);
    if (module == nullptr && error != nullptr)
        *error = "LoadLibrary failed, error " + std::to_string(GetLastError());
    return TZarnDynLib(reinterpret_cast<void*>(module));
}

void* TZarnDynLib::Symbol(const char* name) const
{
    if (FHandle == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(FHandle), name));
}

void TZarnDynLib::Close() noexcept
{
    if (FHandle != nullptr)
        FreeLibrary(static_cast<HMODULE>(FHandle));
    FHandle = nullptr;
}

#else

void RestrictDllSearch()
{}

TZarnDynLib TZarnDynLib::Open(const std::filesystem::path& path, std::string* error)
{
    // dlopen looks a name without a '/' up in the library search path; a plug-in is always a file.
    std::string native = path.native();
    if (native.find('/') == std::string::npos)
        native = "./" + native;
    void* handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && error != nullptr) {
        const char* reason = dlerror();
        *error = reason != nullptr ? reason : "dlopen failed";
    }
    return TZarnDynLib(handle);
}

void* TZarnDynLib::Symbol(const char* name) const
{
    if (FHandle == nullptr)
        return nullptr;
    return dlsym(FHandle, name);
}

void TZarnDynLib::Close() noexcept
{
    if (FHandle != nullptr)
        dlclose(FHandle);
    FHandle = nullptr;
}

#endif

}  // namespace zarn
