// The result list both windows keep: the lines an edit touched, and rows updated from them against the
// rows of the whole new text.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ZarnLineChange.h"
#include "ZarnRowTable.h"

namespace {

using zarn::ResultRow;
using zarn::SortState;

// A result from the line's first character, so rows differ by line and many share a result.
std::string_view Resolve(std::string_view line)
{
    // Static, because the returned view points into these strings and would dangle if they ended
    // with the call.
    static const std::string results[] = {"", "B", "a", "\x93\xc1\x92\xe8"};
    // The empty line is handled first, as it has no character to read, and the cast keeps the
    // index from going negative for bytes above 0x7F. '0' (48) picks result 0, 'a' (97) result 1
    // and 'b' (98) result 2.
    return line.empty() ? results[0] : results[static_cast<unsigned char>(line[0]) % 4];
}

std::vector<ResultRow> RowsOf(std::string_view text)
{
    return zarn::BuildResultRows(text, Resolve);
}

std::vector<ResultRow> Sorted(std::vector<ResultRow> rows, const SortState& s)
{
    zarn::SortRows(rows, s);
    return rows;
}

void ExpectSameRows(const std::vector<ResultRow>& got, const std::vector<ResultRow>& expected, const std::string& what)
{
    // The fatal check leaves only this function, so the loop never indexes past the shorter list;
    // the callers with many rounds look at HasFailure() themselves.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].result, expected[i].result) << what << ", row " << i;
        EXPECT_EQ(got[i].line, expected[i].line) << what << ", row " << i;
    }
}

// The rows of before with the rows of the changed lines replaced by the rows of the lines given.
std::vector<ResultRow> Spliced(std::string_view before, const zarn::LineChange& change, std::string_view lines)
{
    std::vector<ResultRow> rows = RowsOf(before);
    const std::vector<ResultRow> added = RowsOf(lines);
    // The insertion below uses the rows really built, so a wrong count in the change would go
    // unnoticed without this check.
    EXPECT_EQ(added.size(), change.added);
    EXPECT_LE(change.first + change.removed, rows.size());
    // Removal comes first: first and removed count in the old rows, and after the erase first is
    // also where the new rows belong. With first 0 and removed 2, the rows a, b, c become c, and
    // then ab, c.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(change.first),
               rows.begin() + static_cast<std::ptrdiff_t>(change.first + change.removed));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(change.first), added.begin(), added.end());
    return rows;
}

// Replaces the rows of the changed lines of before with the rows of after's changed lines.
std::vector<ResultRow> Updated(std::string_view before, std::string_view after)
{
    const zarn::LineChange change = zarn::ChangedLines(before, after);
    return Spliced(before, change, after.substr(change.from, change.to - change.from));
}

TEST(ChangedLines, TouchesOnlyTheLinesOfTheEdit)
{
    struct Case {
        const char* what;
        std::string before, after;
        std::size_t first, removed, added;
    };
    // The numbers are first, removed and added. Turning "a\nb\nc\n" into "ab\nc\n" takes out rows
    // 0 and 1 and puts in one. A line that only gained its line end counts as changed although its
    // row stays the same, so the second case gives 1, 1, 1.
    const Case cases[] = {
        {"a character typed in the middle line", "090\n0801\n070\n", "090\n08012\n070\n", 1, 1, 1},
        {"a line end typed at the end", "090\n080", "090\n080\n", 1, 1, 1},
        {"a new last line", "090\n080\n", "090\n080\n070", 2, 0, 1},
        {"a blank line inserted", "a\nb", "a\n\nb", 1, 0, 1},
        {"a line joined to the one before", "a\nb\nc\n", "ab\nc\n", 0, 2, 1},
        {"the first line deleted", "ab\nb\n", "b\n", 0, 1, 0},
        {"the same text", "a\nb\n", "a\nb\n", 0, 0, 0},
        {"everything deleted", "a\nb\n", "", 0, 2, 0},
        {"typed into an empty editor", "", "0", 0, 0, 1},
        {"the same last line repeated", "x\nx\n", "x\nx\nx\n", 2, 0, 1},
    };
    for (const Case& c : cases) {
        const zarn::LineChange change = zarn::ChangedLines(c.before, c.after);
        EXPECT_EQ(change.first, c.first) << c.what;
        EXPECT_EQ(change.removed, c.removed) << c.what;
        EXPECT_EQ(change.added, c.added) << c.what;
        ExpectSameRows(Updated(c.before, c.after), RowsOf(c.after), c.what);
    }
}

std::string RandomText(std::mt19937& random, int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int length = static_cast<int>(random() % 4);
        for (int k = 0; k < length; ++k)
            text += "0ab\n"[random() % 3];
        if (i + 1 < lines || random() % 2 == 0)
            text += '\n';
    }
    return text;
}

// A random edit: some bytes replaced by others, line ends among them.
std::string RandomEdit(std::mt19937& random, const std::string& text)
{
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    // Clamped to what lies behind at, so that at + cut never passes the end, where substr would
    // throw. With 4 bytes and at 3, a draw of 5 cuts 1.
    const std::size_t cut = std::min<std::size_t>(text.size() - at, random() % 6);
    std::string inserted;
    for (std::size_t k = random() % 6; k > 0; --k)
        inserted += "0a\n"[random() % 3];
    return text.substr(0, at) + inserted + text.substr(at + cut);
}

TEST(ChangedLines, UpdatedRowsAreTheRowsOfTheNewText)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::string before = RandomText(random, static_cast<int>(random() % 6));
        const std::string after = RandomEdit(random, before);
        ExpectSameRows(Updated(before, after), RowsOf(after), "'" + before + "' -> '" + after + "'");
        if (HasFailure())
            return;
    }
}

// An editor's edits as it makes them: each returns the new text and selection, the old selection given.
struct EditorState {
    std::string text;
    zarn::TextSelection selection;
};

// Needs a selection inside the text with from <= to, as the offsets go straight into substr. Equal
// offsets are a caret.
EditorState RandomEditorEdit(std::mt19937& random, const EditorState& before)
{
    const std::string& text = before.text;
    const std::size_t from = before.selection.from, to = before.selection.to;
    std::string typed;
    for (std::size_t k = random() % 4; k > 0; --k)
        typed += "0a\n"[random() % 3];
    switch (random() % 4) {
        case 0:  // typed or pasted over the selection: the caret behind what came in
            return {text.substr(0, from) + typed + text.substr(to), {from + typed.size(), from + typed.size()}};
        case 1:  // backspace: the selection, or the character in front of the caret
            // With the caret at the very start, from - 1 would wrap around, so that case goes to
            // the return below, which leaves the text as it is.
            if (from == to && from > 0)
                return {text.substr(0, from - 1) + text.substr(to), {from - 1, from - 1}};
            return {text.substr(0, from) + text.substr(to), {from, from}};
        case 2:  // delete: the selection, or the character behind the caret
            if (from == to && to < text.size())
                return {text.substr(0, from) + text.substr(to + 1), {from, from}};
            return {text.substr(0, from) + text.substr(to), {from, from}};
        default: {  // undo or redo somewhere else: what it brought back is selected
            // Drawn without regard to the old selection, so only the new one tells where the edit
            // was. If nothing was typed, that is just a caret at the cut.
            const std::size_t at = random() % (text.size() + 1);
            const std::size_t cut = std::min<std::size_t>(text.size() - at, random() % 4);
            return {text.substr(0, at) + typed + text.substr(at + cut), {at, at + typed.size()}};
        }
    }
}

// The rows after an edit that the editor located only by its selections and lengths, the lines counted
// as the editor counts them (every '\n' starts one more; a text has at least one).
std::vector<ResultRow> UpdatedBySpan(const EditorState& before, const EditorState& after)
{
    // EditedSpan is given selections and lengths, never the text, so the two checks below hold its
    // answer against the text: what lies outside the span must be the same before and after.
    const zarn::EditSpan span =
        zarn::EditedSpan(before.selection, before.text.size(), after.selection, after.text.size());
    EXPECT_EQ(before.text.substr(0, span.from), after.text.substr(0, span.from));
    EXPECT_EQ(before.text.substr(span.oldEnd), after.text.substr(span.newEnd));
    const auto lineOf = [](const std::string& text, std::size_t at) {
        return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    const auto lineStart = [](const std::string& text, std::size_t line) {
        std::size_t at = 0;
        for (; line > 0 && at != std::string::npos; --line)
            at = text.find('\n', at) == std::string::npos ? std::string::npos : text.find('\n', at) + 1;
        return at == std::string::npos ? text.size() : at;
    };
    const std::size_t first = lineOf(after.text, span.from);
    const std::size_t lastOld = lineOf(before.text, span.oldEnd), lastNew = lineOf(after.text, span.newEnd);
    // First and last line both count, hence the + 1. The row totals go along because the editor
    // counts a line behind a final '\n' that has no row: "090\n080\n" is three lines there but two
    // rows.
    const zarn::LineChange change = zarn::RowsOfLineEdit(first, lastOld - first + 1, lastNew - first + 1,
                                                         RowsOf(before.text).size(), RowsOf(after.text).size());
    const std::size_t from = lineStart(after.text, first);
    std::string lines = after.text.substr(from, lineStart(after.text, first + change.added) - from);
    // An empty string stays empty, because a lone '\n' would make a blank row that the change did
    // not count.
    if (!lines.empty() && lines.back() != '\n')
        lines += '\n';
    return Spliced(before.text, change, lines);
}

TEST(EditedSpan, LocatesTheEditorsOwnEditsFromTheSelections)
{
    struct Case {
        const char* what;
        EditorState before, after;
        std::size_t from, oldEnd, newEnd;
    };
    // The numbers are from, oldEnd and newEnd. Delete leaves the caret at 5, and only the length
    // falling from 7 to 6 shows that oldEnd is 6. For the undo the span starts at the old caret,
    // 0, though the text differs only from 4 on: a span may be too wide, but never too narrow. A
    // selection of 9 to 12 in a two-byte text counts as 2.
    const Case cases[] = {
        {"a character typed", {"090\n080", {5, 5}}, {"090\n0580", {6, 6}}, 5, 5, 6},
        {"backspace", {"090\n080", {5, 5}}, {"090\n00", {4, 4}}, 4, 5, 4},
        {"delete", {"090\n080", {5, 5}}, {"090\n00", {5, 5}}, 5, 6, 5},
        {"a paste over a selection", {"090\n080", {1, 6}}, {"0xy0", {3, 3}}, 1, 6, 3},
        {"undo behind the caret selects what it restored", {"090\n", {0, 0}}, {"090\n080", {4, 7}}, 0, 4, 7},
        {"everything replaced", {"abc", {0, 3}}, {"", {0, 0}}, 0, 3, 0},
        {"a stale selection beyond the text", {"ab", {9, 12}}, {"abc", {3, 3}}, 2, 2, 3},
    };
    for (const Case& c : cases) {
        const zarn::EditSpan span =
            zarn::EditedSpan(c.before.selection, c.before.text.size(), c.after.selection, c.after.text.size());
        EXPECT_EQ(span.from, c.from) << c.what;
        EXPECT_EQ(span.oldEnd, c.oldEnd) << c.what;
        EXPECT_EQ(span.newEnd, c.newEnd) << c.what;
    }
}

TEST(EditedSpan, RowsOfTheEditedLinesAreTheRowsOfTheNewText)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        EditorState before{RandomText(random, static_cast<int>(random() % 6)), {}};
        const std::size_t a = random() % (before.text.size() + 1), b = random() % (before.text.size() + 1);
        // min and max keep from <= to, which RandomEditorEdit relies on; about half the rounds
        // start with a plain caret.
        before.selection = {std::min(a, b), random() % 2 == 0 ? std::min(a, b) : std::max(a, b)};
        const EditorState after = RandomEditorEdit(random, before);
        ExpectSameRows(UpdatedBySpan(before, after), RowsOf(after.text),
                       "'" + before.text + "' -> '" + after.text + "'");
        if (HasFailure())
            return;
    }
}

// What a listener hears, applied to a copy of the shown rows, must give the rows shown afterwards; and
// at every signal the table must already show what the listener was told so far (as a view reads it
// then: the row count and every row outside the range being removed or inserted).
class Mirror : public zarn::RowTableListener {
public:
    // Set once the table is built, since the table's constructor already takes the listener, and
    // before the first signal, as the handlers read through it.
    zarn::RowTable* table = nullptr;
    std::vector<ResultRow> shown;
    void EndReset() override { shown = table->Rows(); }
    void BeginRemoveRows(std::size_t first, std::size_t last) override
    {
        // At this signal the rows must still be in the table. The copy drops them now, so that
        // EndRemoveRows can check that the table has dropped them too. last is inclusive, hence
        // the + 1 below.
        ExpectShown();
        shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(first),
                    shown.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
    void EndRemoveRows() override { ExpectShown(); }
    void BeginInsertRows(std::size_t first, std::size_t last) override
    {
        ExpectShown();
        FInsert = {first, last};
    }
    void EndInsertRows() override
    {
        // Upwards, so that each row goes in at its final place: for 2 to 3, row 2 goes in first
        // and row 3 lands right behind it.
        for (std::size_t place = FInsert.first; place <= FInsert.second; ++place) {
            shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(place), Row(place));
        }
        ExpectShown();
    }
    void RowsChanged(std::size_t first, std::size_t last) override
    {
        for (std::size_t place = first; place <= last; ++place)
            shown[place] = Row(place);
        ExpectShown();
    }

private:
    ResultRow Row(std::size_t place) const
    {
        bool utf8 = false;
        // Read cell by cell, as a view does, and not from Rows(). The last member stays empty, as
        // ExpectSameRows and ExpectShown compare only result and line.
        return ResultRow{std::string(table->ResultAt(place)), std::string(table->Cell(place, 1, utf8)), {}};
    }
    void ExpectShown() const
    {
        // Returns on a differing count, before Row() asks for a place the table does not have.
        ASSERT_EQ(table->RowCount(), shown.size());
        for (std::size_t place = 0; place < shown.size(); ++place) {
            const ResultRow row = Row(place);
            EXPECT_EQ(row.result, shown[place].result) << "place " << place;
            EXPECT_EQ(row.line, shown[place].line) << "place " << place;
        }
    }
    std::pair<std::size_t, std::size_t> FInsert;
};

TEST(RowTable, EditsGiveTheRowsOfARebuildInEveryOrder)
{
    std::mt19937 random(11);
    const SortState orders[] = {{-1, {0, 0}}, {0, {1, 0}}, {1, {0, 0}}, {1, {0, 1}}};
    for (const SortState& s : orders) {
        Mirror mirror;
        zarn::RowTable table(&mirror);
        mirror.table = &table;
        std::string text = RandomText(random, 40);
        table.BeginLineRows();
        table.AddLineRows(RowsOf(text));
        table.EndLineRows(s);
        for (int round = 0; round < 300; ++round) {
            const std::string after = RandomEdit(random, text);
            const zarn::LineChange change = zarn::ChangedLines(text, after);
            // The range counts lines of the text, not places in the sorted table, so the table has
            // to find those itself. The check is fatal because text must not move on to an edit
            // that the table refused.
            ASSERT_TRUE(table.ReplaceLines(change.first, change.removed,
                                           RowsOf(std::string_view(after).substr(change.from, change.to - change.from)),
                                           s));
            text = after;
            const std::string what = "order " + std::to_string(s.column) + ", round " + std::to_string(round);
            // The expected rows are built and sorted anew, so rows that tie must also come out as
            // a full sort leaves them.
            ExpectSameRows(table.Rows(), Sorted(RowsOf(text), s), what);
            ExpectSameRows(mirror.shown, table.Rows(), what + " (as the listener heard it)");
            if (HasFailure())
                return;
        }
        zarn::ResultTally tally;
        for (const ResultRow& row : RowsOf(text))
            tally.Add(row.result);
        EXPECT_EQ(table.Tally().rows, tally.rows);
        EXPECT_EQ(table.Tally().resolved, tally.resolved);
        EXPECT_EQ(table.Tally().empty, tally.empty);
    }
    // Lines beyond the rows change nothing.
    zarn::RowTable table;
    table.SetRows(RowsOf("a\n"));
    EXPECT_FALSE(table.ReplaceLines(1, 1, {}, {}));
    EXPECT_EQ(table.RowCount(), 1u);
}

}  // namespace
