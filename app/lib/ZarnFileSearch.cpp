#include "ZarnFileSearch.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

namespace {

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

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

}  // namespace

TZarnFileSearch::TZarnFileSearch() : Directory(CurrentDirectory()) {}

void TZarnFileSearch::Execute() {
    if (Directory.empty()) return;
    Search(Directory);
}

bool TZarnFileSearch::Matches(const std::string& name) const {
    if (Mask == "*.*") return true;
    return fnmatch(Mask.c_str(), name.c_str(), 0) == 0;
}

void TZarnFileSearch::Search(const std::string& dirIn) {
    const std::string dir = dirIn.back() == '/' ? dirIn : dirIn + '/';

    // Read the whole folder first: the names are sorted, and no handle stays open while OnFind runs.
    std::vector<std::string> names;
    {
        std::unique_ptr<DIR, DirCloser> handle(opendir(dir.c_str()));
        if (!handle) return;
        while (const dirent* entry = readdir(handle.get())) {
            if (!IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
        }
    }
    // std::string compares through char_traits<char>, which orders bytes as unsigned: byte order.
    std::sort(names.begin(), names.end());

    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
        const std::string path = dir + name;
        struct stat target {};
        const bool resolved = stat(path.c_str(), &target) == 0;
        if (resolved && S_ISREG(target.st_mode)) {
            if (OnFind && Matches(name)) OnFind(path);
            continue;
        }
        if (!Recursive || !resolved || !S_ISDIR(target.st_mode) || name.front() == '.') continue;
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0 && S_ISDIR(link.st_mode)) subfolders.push_back(path);
    }
    for (const std::string& sub : subfolders) Search(sub);
}
