// Where an edit of the input text happened, in lines and rows: the one type both editors report an edit
// in (the Qt text store says which lines it touched), and the arithmetic a window needs when its editor
// says only that its text changed, so that the row table is told only of the lines that did.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarn {

// The lines an edit touched: input lines [first, first + removed) of the text before became lines
// [first, first + added) of the text after; the lines in front and behind are the same in both.
struct LineChange {
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t added = 0;
    // The changed lines of after, as bytes: [from, to) holds exactly the added lines with their line ends.
    std::size_t from = 0;
    std::size_t to = 0;
};
// The change between two texts, for a window whose editor only says that its text changed. Both texts
// separate lines by '\n' alone, and form rows as BuildResultRows does. The changed lines are as few as
// the common start and end of the two texts allow; {0, 0, 0} when they are equal.
LineChange ChangedLines(std::string_view before, std::string_view after);

// Where an edit happened, for an editor that says only that its text changed: found from its selection
// and its length (in characters) just before the change and just after. The editor's own edits happen
// at the selection (typed, deleted, pasted or cut text) or select what they bring back (undo, redo), so
// the span covers them: characters [from, oldEnd) of the old text became [from, newEnd) of the new one,
// and the text behind is the same in both. It may cover more than the edit, never less.
struct TextSelection {
    std::size_t from = 0;
    std::size_t to = 0;  // == from: a caret
};
struct EditSpan {
    std::size_t from = 0;
    std::size_t oldEnd = 0;
    std::size_t newEnd = 0;
};
EditSpan EditedSpan(TextSelection before, std::size_t lengthBefore, TextSelection after, std::size_t lengthAfter);

// The rows an edit of whole lines touched: lines [first, first + linesRemoved) of the old text became
// lines [first, first + linesAdded) of the new one. oldRows and newRows are the rows of the two texts (a
// final empty line after a line end is no row, as in BuildResultRows), so an edit at the end of the
// text touches only the rows there are. from and to stay 0.
LineChange RowsOfLineEdit(std::size_t first, std::size_t linesRemoved, std::size_t linesAdded, std::size_t oldRows,
                          std::size_t newRows);

}  // namespace zarn
