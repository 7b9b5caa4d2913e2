#include "ZarnFileSearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <memory>
#include <string_view>

#include "ZarnTextCodec.h"
#else
#include <fnmatch.h>
#endif

namespace {

namespace fs = std::filesystem;

// What one folder holds for the walk: the files whose names match the mask, and the subfolders that
// may be entered; both as names in byte order, so the walk never depends on the file system's order.
struct FolderEntries {
    std::vector<std::string> files;
    std::vector<std::string> subfolders;
};

#ifdef _WIN32

constexpr char kSeparator = '\\';

// Paths are UTF-8 here and go through the system's wide API, so a folder named in any script is found
// whatever the system's ANSI code page. std::filesystem would see the same names, but not the hidden and
// system attributes, nor (in MinGW-w64's library) links and junctions, and it matches no masks: the walk
// keeps the system's own enumeration, which also matches the mask by the system's rules.
std::string CurrentDirectory()
{
    std::error_code error;
    return zarn::NarrowToUtf8(fs::current_path(error).native());
}

bool IsDotOrDotDot(std::wstring_view name)
{
    return name == L"." || name == L"..";
}

struct FindCloser {
    void operator()(HANDLE handle) const { FindClose(handle); }
};

// Calls f for every entry of the enumeration of pattern except "." and "..".
template <class F>
void Enumerate(const std::string& pattern, F&& f)
{
    WIN32_FIND_DATAW data;
    HANDLE first = FindFirstFileW(zarn::WidenUtf8(pattern).c_str(), &data);
    if (first == INVALID_HANDLE_VALUE)
        return;
    std::unique_ptr<void, FindCloser> handle(first);
    do {
        if (!IsDotOrDotDot(data.cFileName))
            f(data.dwFileAttributes, zarn::NarrowToUtf8(data.cFileName));
    } while (FindNextFileW(handle.get(), &data));
}

// The system matches the mask itself (with its own rules for "*.*" and short names); every file is
// admitted, hidden and system ones too. Hidden and system folders are not entered.
FolderEntries ReadFolder(const std::string& dir, const std::string& mask, bool wantSubfolders)
{
    FolderEntries entries;
    Enumerate(dir + mask, [&](DWORD attributes, const std::string& name) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            entries.files.push_back(name);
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
std::string WithSeparator(const std::string& dir)
{
    if (dir.back() == kSeparator)
        return dir;
    if (dir.back() == '/')
        return dir.substr(0, dir.size() - 1) + kSeparator;
    return dir + kSeparator;
}

#else

constexpr char kSeparator = '/';

std::string WithSeparator(const std::string& dir)
{
    return dir.back() == kSeparator ? dir : dir + kSeparator;
}

std::string CurrentDirectory()
{
    std::error_code error;
    return fs::current_path(error).native();  // empty when the current folder is gone
}

bool Matches(const std::string& mask, const std::string& name)
{
    if (mask == "*.*")
        return true;
    return fnmatch(mask.c_str(), name.c_str(), 0) == 0;
}

// Only regular files are reported (a symbolic link to one counts as one), so a pipe or a device named
// like a match cannot block a reader. Hidden folders and links to folders are not entered.
FolderEntries ReadFolder(const std::string& dir, const std::string& mask, bool wantSubfolders)
{
    FolderEntries entries;
    // Read the whole folder first: no handle stays open while OnFind runs. A folder that cannot be read
    // (or stops being readable half-way) gives what was read so far.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().native());
    // std::string compares through char_traits<char>, which orders bytes as unsigned: byte order.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const fs::path path = dir + name;
        const fs::file_status target = fs::status(path, error);  // follows links; not_found when dangling
        if (fs::is_regular_file(target)) {
            if (Matches(mask, name))
                entries.files.push_back(name);
            continue;
        }
        if (wantSubfolders && fs::is_directory(target) && name.front() != '.' &&
            !fs::is_symlink(fs::symlink_status(path, error)) && !error)
            entries.subfolders.push_back(name);
    }
    return entries;
}

#endif

}  // namespace

TZarnFileSearch::TZarnFileSearch() : Directory(CurrentDirectory())
{}

void TZarnFileSearch::Execute()
{
    if (Directory.empty())
        return;
    Search(Directory);
}

void TZarnFileSearch::Search(const std::string& dirIn)
{
    const std::string dir = WithSeparator(dirIn);
    // Read before anything is reported: no folder handle stays open while OnFind runs.
    const FolderEntries entries = ReadFolder(dir, Mask, Recursive);
    for (const std::string& name : entries.files) {
        if (OnFind)
            OnFind(dir + name);
    }
    for (const std::string& sub : entries.subfolders)
        Search(dir + sub);
}
