#include "ZarnFileSearch.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "ZarnTextCodec.h"
#else
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// What one folder holds for the walk: the files whose names match the mask, and the subfolders that
// may be entered; both as names in byte order, so the walk never depends on the file system's order.
struct FolderEntries {
    std::vector<std::string> files;
    std::vector<std::string> subfolders;
};

#ifdef _WIN32

constexpr char kSeparator = '\\';

// Paths are UTF-8 here and go through the system's wide API, so a folder named in any script is found
// whatever the system's ANSI code page.
std::string CurrentDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(size, L'\0');
    const DWORD written = GetCurrentDirectoryW(size, buffer.data());
    buffer.resize(written < size ? written : 0);
    return zarn::NarrowToUtf8(buffer);
}

struct FindCloser {
    void operator()(HANDLE handle) const { FindClose(handle); }
};

// Calls f for every entry of the enumeration of pattern except "." and "..".
template <class F>
void Enumerate(const std::string& pattern, F&& f) {
    WIN32_FIND_DATAW data;
    HANDLE first = FindFirstFileW(zarn::WidenUtf8(pattern).c_str(), &data);
    if (first == INVALID_HANDLE_VALUE) return;
    std::unique_ptr<void, FindCloser> handle(first);
    do {
        const std::string name = zarn::NarrowToUtf8(data.cFileName);
        if (!IsDotOrDotDot(name)) f(data.dwFileAttributes, name);
    } while (FindNextFileW(handle.get(), &data));
}

// The system matches the mask itself (with its own rules for "*.*" and short names); every file is
// admitted, hidden and system ones too. Hidden and system folders are not entered.
FolderEntries ReadFolder(const std::string& dir, const std::string& mask, bool wantSubfolders) {
    FolderEntries entries;
    Enumerate(dir + mask, [&](DWORD attributes, const std::string& name) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) entries.files.push_back(name);
    });
    if (wantSubfolders) {
        Enumerate(dir + "*.*", [&](DWORD attributes, const std::string& name) {
            const DWORD hiddenOrSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & hiddenOrSystem) == 0 &&
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                entries.subfolders.push_back(name);
            }
        });
    }
    std::sort(entries.files.begin(), entries.files.end());
    std::sort(entries.subfolders.begin(), entries.subfolders.end());
    return entries;
}

// Windows takes '/' as a separator as well: "dll/" ends in the system's own one, like "dll".
std::string WithSeparator(const std::string& dir) {
    if (dir.back() == kSeparator) return dir;
    if (dir.back() == '/') return dir.substr(0, dir.size() - 1) + kSeparator;
    return dir + kSeparator;
}

#else

constexpr char kSeparator = '/';

std::string WithSeparator(const std::string& dir) { return dir.back() == kSeparator ? dir : dir + kSeparator; }

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::string CurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool Matches(const std::string& mask, const std::string& name) {
    if (mask == "*.*") return true;
    return fnmatch(mask.c_str(), name.c_str(), 0) == 0;
}

// Only regular files are reported (a symbolic link to one counts as one), so a pipe or a device named
// like a match cannot block a reader. Hidden folders and links to folders are not entered.
FolderEntries ReadFolder(const std::string& dir, const std::string& mask, bool wantSubfolders) {
    FolderEntries entries;
    // Read the whole folder first: no handle stays open while OnFind runs.
    std::vector<std::string> names;
    {
        std::unique_ptr<DIR, DirCloser> handle(opendir(dir.c_str()));
        if (!handle) return entries;
        while (const dirent* entry = readdir(handle.get())) {
            if (!IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
        }
    }
    // std::string compares through char_traits<char>, which orders bytes as unsigned: byte order.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string path = dir + name;
        struct stat target {};
        const bool resolved = stat(path.c_str(), &target) == 0;
        if (resolved && S_ISREG(target.st_mode)) {
            if (Matches(mask, name)) entries.files.push_back(name);
            continue;
        }
        if (!wantSubfolders || !resolved || !S_ISDIR(target.st_mode) || name.front() == '.') continue;
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0 && S_ISDIR(link.st_mode)) entries.subfolders.push_back(name);
    }
    return entries;
}

#endif

}  // namespace

TZarnFileSearch::TZarnFileSearch() : Directory(CurrentDirectory()) {}

void TZarnFileSearch::Execute() {
    if (Directory.empty()) return;
    Search(Directory);
}

void TZarnFileSearch::Search(const std::string& dirIn) {
    const std::string dir = WithSeparator(dirIn);
    // Read before anything is reported: no folder handle stays open while OnFind runs.
    const FolderEntries entries = ReadFolder(dir, Mask, Recursive);
    for (const std::string& name : entries.files) {
        if (OnFind) OnFind(dir + name);
    }
    for (const std::string& sub : entries.subfolders) Search(dir + sub);
}
