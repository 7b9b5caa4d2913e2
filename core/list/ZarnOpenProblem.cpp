/*
 * Words the messages for a path that cannot be opened and for ignored dropped items; an empty
 * string means there is nothing to tell.
 */
#include "ZarnOpenProblem.h"

#include "ZarnError.h"
#include "ZarnWindowTexts.h"

namespace zarn {

std::string OpenProblemText(std::string_view path, OpenPathProblem problem)
{
    switch (problem) {
        case OpenPathProblem::Missing: return QuotedMessage(path, window_texts::kFileNotFound);
        case OpenPathProblem::NotAFile: return QuotedMessage(path, window_texts::kNotAFile);
        // Leaves the switch for the empty return below, without using path.
        case OpenPathProblem::None: break;
    }
    return {};
}

std::string DropIgnoredText(std::size_t ignored)
{
    if (ignored == 0) {
        return {};
    }
    return window_texts::kDropIgnored[0] + std::to_string(ignored) + window_texts::kDropIgnored[1];
}

}  // namespace zarn
