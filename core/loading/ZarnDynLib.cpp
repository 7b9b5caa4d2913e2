#include "ZarnDynLib.h"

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

void RestrictDllSearch()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
}

TZarnDynLib TZarnDynLib::Open(const std::filesystem::path& path, std::string* error)
{
    const std::filesystem::path full = std::filesystem::absolute(path);
    // No "insert a disk" or "bad image" boxes for a broken file: a candidate that fails is skipped quietly.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Given by its full path; what the plug-in itself imports comes from the system folder, the
    // program's folder and the plug-in's own folder only.
    HMODULE module = LoadLibraryExW(full.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                        LOAD_LIBRARY_SEARCH_SYSTEM32);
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
