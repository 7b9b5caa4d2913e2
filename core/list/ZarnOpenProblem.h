// What a window says when a list cannot be opened from a path it was given (the open dialog, a drop, the
// command line), and what it says of the files a drop of several left out. Each window tells the kind of
// problem with its own system's file calls; the words are these for both (UTF-8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarn {

enum class OpenPathProblem {
    None,      // a file: it is opened
    Missing,   // nothing at that path
    NotAFile,  // something that is no file, such as a folder
};

// "「" path "」" and window_texts::kFileNotFound or kNotAFile; empty for None.
std::string OpenProblemText(std::string_view path, OpenPathProblem problem);

// A drop of several files loads the first: the word for the ignored others (window_texts::kDropIgnored
// around their count); empty when there are none.
std::string DropIgnoredText(std::size_t ignored);

}  // namespace zarn
