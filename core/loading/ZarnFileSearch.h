// Walking a folder (and, when asked, its subfolders) for files whose names match a wildcard mask.
//
// The plug-in loader finds the libraries of the `dll` folder with it. Entries are visited in byte order of
// their names within each folder, so what is found first (and which plug-in is read later) never depends
// on the file system.
#pragma once

#include <functional>
#include <string>

class TZarnFileSearch {
public:
    // Directory defaults to the process's current folder at creation.
    TZarnFileSearch();

    // Raised once per matching file with the folder path, a separator and the file name. May be empty:
    // the walk still happens, nothing is reported. An exception thrown here ends the walk and propagates.
    std::function<void(const std::string& path)> OnFind;
    // Paths are the system's bytes on POSIX and UTF-8 on Windows (read through the wide API).
    // The folder to search, with or without a trailing '/': both report the same paths. An empty
    // Directory searches nothing (it never means the file system root).
    std::string Directory;
    // fnmatch(3) pattern matched against file names, case-sensitively. "*.*" matches every name, dotted
    // or not, as it does on Windows; a leading dot in a name needs no special match.
    std::string Mask = "*.*";
    // Whether subfolders are searched too. Hidden folders (names starting with '.') and symbolic links to
    // folders are never entered, which also keeps a link cycle from running forever.
    bool Recursive = true;

    // Reports the matching regular files (a symbolic link to one counts as one) of a folder before
    // entering its subfolders. Folders are never reported, whatever their names. A folder that does not
    // exist or cannot be read yields nothing.
    void Execute();

private:
    void Search(const std::string& dir);
};
