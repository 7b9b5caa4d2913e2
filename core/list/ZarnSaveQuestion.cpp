/*
 * Scans the rows once for those code page 932 cannot hold, keeping their count and the first one,
 * and words the question from that with the quoted line cut to length.
 */
#include "ZarnSaveQuestion.h"

#include <string_view>

#include "ZarnText.h"
#include "ZarnWindowTexts.h"

namespace zarn {
namespace {

// text cut to at most limit characters, with "…" where it was cut.
std::string Shortened(std::string_view text, std::size_t limit)
{
    const std::size_t end = Utf8CharactersEnd(text, limit);
    return end == text.size() ? std::string(text) : std::string(text.substr(0, end)) + "…";
}

}  // namespace

UnmappableLines FindUnmappable(const std::vector<ResultRow>& rows)
{
    UnmappableLines found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!RowUnmappable(rows[i])) {
            continue;
        }
        // The count is tested before it goes up, so only the first hit sets place and text: hits
        // at indexes 4 and 9 give count 2 and firstLine 5.
        if (found.count++ == 0) {
            found.firstLine = i + 1;
            found.firstText = rows[i].original;
        }
    }
    return found;
}

std::string ShiftJisQuestionText(const UnmappableLines& lines)
{
    const auto& parts = window_texts::kShiftJisQuestion;
    return parts[0] + std::to_string(lines.firstLine) + parts[1] + Shortened(lines.firstText, kQuotedLineChars) +
           parts[2] + std::to_string(lines.count) + parts[3];
}

}  // namespace zarn
