#include "ZarnSaveQuestion.h"

#include <string_view>

#include "ZarnWindowTexts.h"

namespace zarn {
namespace {

// text cut to at most limit characters (whole UTF-8 sequences), with "…" where it was cut.
std::string Shortened(std::string_view text, std::size_t limit)
{
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // inside a character
        }
        if (chars++ == limit) {
            return std::string(text.substr(0, at)) + "…";
        }
    }
    return std::string(text);
}

}  // namespace

UnmappableLines FindUnmappable(const std::vector<ResultRow>& rows)
{
    UnmappableLines found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!RowUnmappable(rows[i])) {
            continue;
        }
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
