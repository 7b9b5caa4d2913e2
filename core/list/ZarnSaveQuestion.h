// Why a save of the result list asks before it writes: the rows whose typed line code page 932 cannot
// hold, and the question that names the first of them and how many there are, so the user can find the
// line before choosing UTF-8, Shift-JIS with "?" in place of what it cannot hold (for a next program that
// reads only Shift-JIS), or going back to change it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ZarnResultRows.h"

namespace zarn {

struct UnmappableLines {
    std::size_t count = 0;      // rows whose line code page 932 cannot hold
    std::size_t firstLine = 0;  // 1-based place of the first of them in the saved file (0: none)
    std::string firstText;      // that row's line as typed (UTF-8)
};

// The user's answer to ShiftJisQuestionText: UTF-8 (with a byte-order mark), Shift-JIS with '?' for each
// character it cannot hold (window_texts::kSaveAsShiftJisLossy), or no save at all.
enum class SaveEncodingChoice { Utf8, ShiftJisLossy, Cancel };

// Asked when code page 932 cannot hold some rows of a save.
using SaveEncodingQuestion = std::function<SaveEncodingChoice(const UnmappableLines&)>;

// The rows of a save (in the order the file holds them) that code page 932 would lose characters of.
UnmappableLines FindUnmappable(const std::vector<ResultRow>& rows);

// The longest line a question quotes, in characters; a longer one is cut there and ends in "…".
inline constexpr std::size_t kQuotedLineChars = 40;

// The UTF-8 question (window_texts::kShiftJisQuestion around the line number, the quoted line and the count).
std::string ShiftJisQuestionText(const UnmappableLines& lines);

}  // namespace zarn
