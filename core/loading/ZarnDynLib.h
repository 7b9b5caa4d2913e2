// A shared library opened at run time, closed again when the object goes away.
//
// POSIX: dlopen(RTLD_NOW | RTLD_LOCAL), dlsym, dlclose. Windows: LoadLibraryW, GetProcAddress,
// FreeLibrary. RTLD_NOW makes a library with unresolved references fail to open instead of failing
// later inside a call; RTLD_LOCAL keeps one plug-in's symbols from standing in for another's.
#pragma once

#include <filesystem>
#include <string>

namespace zarn {

// Windows: from now on the process loads the DLLs that programs and plug-ins depend on only from the
// system folder and the program's own folder, never from the current folder or the PATH, so a DLL
// planted beside a number list is never picked up. Elsewhere nothing needs doing.
// Where the system lacks the search restriction (Windows 7 without its update KB2533623), the current
// folder is at least taken out of the search.
void RestrictDllSearch();

#ifdef _WIN32
// A DLL of the system folder by its name (Msftedit.dll), never one of the same name elsewhere.
// The module's handle (an HMODULE), or null.
void* LoadSystemLibrary(const wchar_t* name);
#endif

class TZarnDynLib {
public:
    TZarnDynLib() = default;
    ~TZarnDynLib() { Close(); }
    TZarnDynLib(TZarnDynLib&& other) noexcept : FHandle(other.FHandle) { other.FHandle = nullptr; }
    TZarnDynLib& operator=(TZarnDynLib&& other) noexcept;
    TZarnDynLib(const TZarnDynLib&) = delete;
    TZarnDynLib& operator=(const TZarnDynLib&) = delete;

    // Opens the library at path (a relative path is taken from the current folder, never looked up in the
    // system's library path). On failure the result is not open and error, when given, says why.
    static TZarnDynLib Open(const std::filesystem::path& path, std::string* error = nullptr);

    bool IsOpen() const { return FHandle != nullptr; }
    explicit operator bool() const { return IsOpen(); }

    // The address of an exported function, or null when the library does not export the name.
    template <class Fn>
    Fn Function(const char* name) const
    {
        return reinterpret_cast<Fn>(Symbol(name));
    }
    void* Symbol(const char* name) const;

    // Unloads the library; every function pointer taken from it is dangling afterwards.
    void Close() noexcept;
    // Forgets the library without unloading it: it stays loaded until the process ends.
    void Release() noexcept { FHandle = nullptr; }

private:
    explicit TZarnDynLib(void* handle) : FHandle(handle) {}
    void* FHandle = nullptr;
};

}  // namespace zarn
