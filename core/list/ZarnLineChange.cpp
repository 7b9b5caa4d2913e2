#include "ZarnLineChange.h"

#include <algorithm>
#include <cstddef>

namespace zarn {

namespace {

// Rows in a stretch of text that starts at a line start and ends at one or at the end of the text.
std::size_t RowsIn(std::string_view text)
{
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

LineChange ChangedLines(std::string_view before, std::string_view after)
{
    if (before == after) {
        return {};
    }
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter), after.begin()).first -
        before.begin());
    std::size_t suffix = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix), after.rbegin())
            .first -
        before.rbegin());
    // The changed lines start at the start of the line the first difference is in.
    const std::size_t lineStart = before.substr(0, prefix).rfind('\n') + 1;  // npos + 1 == 0
    // And end where a line of the common end starts in both texts: after its next line end, or at the
    // end of the texts.
    std::size_t endBefore = before.size() - suffix;
    std::size_t endAfter = after.size() - suffix;
    const auto atLineStart = [](std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == '\n'; };
    if (!atLineStart(before, endBefore) || !atLineStart(after, endAfter)) {
        const std::size_t lineEnd = before.find('\n', endBefore);
        const std::size_t step = lineEnd == std::string_view::npos ? suffix : lineEnd + 1 - endBefore;
        endBefore += step;
        endAfter += step;
    }
    LineChange change;
    change.first = RowsIn(before.substr(0, lineStart));
    change.removed = RowsIn(before.substr(lineStart, endBefore - lineStart));
    change.added = RowsIn(after.substr(lineStart, endAfter - lineStart));
    change.from = lineStart;
    change.to = endAfter;
    return change;
}

EditSpan EditedSpan(TextSelection before, std::size_t lengthBefore, TextSelection after, std::size_t lengthAfter)
{
    // Selections of a text that no longer has them (a caller's stale state) are held to the texts.
    before.to = std::min(std::max(before.from, before.to), lengthBefore);
    before.from = std::min(before.from, before.to);
    after.to = std::min(std::max(after.from, after.to), lengthAfter);
    after.from = std::min(after.from, after.to);
    EditSpan span;
    span.from = std::min(before.from, after.from);
    // The end must lie behind the new selection and behind the old selection's end as it moved with the
    // edit; what stands behind it is the common end of both texts.
    const std::size_t movedOldEnd = lengthBefore - before.to;  // characters behind the old selection
    span.newEnd = std::max(after.to, lengthAfter >= movedOldEnd ? lengthAfter - movedOldEnd : 0);
    span.newEnd = std::max(span.newEnd, span.from);
    std::size_t behind = lengthAfter - span.newEnd;
    if (behind > lengthBefore - span.from) {  // the new text is longer behind the span than the old one
        behind = lengthBefore - span.from;
        span.newEnd = lengthAfter - behind;
    }
    span.oldEnd = lengthBefore - behind;
    return span;
}

LineChange RowsOfLineEdit(std::size_t first, std::size_t linesRemoved, std::size_t linesAdded, std::size_t oldRows,
                          std::size_t newRows)
{
    const auto rowsAmong = [first](std::size_t lines, std::size_t rows) {
        return rows > first ? std::min(lines, rows - first) : 0;
    };
    LineChange change;
    change.first = first;
    change.removed = rowsAmong(linesRemoved, oldRows);
    change.added = rowsAmong(linesAdded, newRows);
    return change;
}

}  // namespace zarn
