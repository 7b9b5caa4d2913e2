// The input editor's text: one UTF-16 buffer, an index of where each line starts, and a log of edits
// for undo and redo.
//
// Why a line index over one buffer rather than a piece table: the editor's text is a list of short
// lines that arrives mostly whole (a paste, a file) and is then edited a character at a time. One
// buffer keeps a million-line paste at one copy of its text plus 4 bytes a line, the result rows and
// the clipboard read lines as plain views without walking pieces, and the cost of an edit in the
// middle (moving the rest of the buffer and the line starts behind it) stays at a few milliseconds for
// a million lines. The edit log holds only text that is not in the buffer now (what an edit removed,
// and what an undone edit had inserted), so undoing a huge paste never keeps that paste twice.
//
// Lines are separated by '\n' alone; Normalize turns the other line breaks into it before text comes in.
// There is always at least one line (the empty text is one empty line).
//
// The text is at most Limit() UTF-16 units long: positions are int, and a text that does not fit them
// would give wrong lines. A change that would pass the limit is refused whole with ETextTooLong.
#pragma once

#include <QString>
#include <QStringView>

#include "UiError.h"
#include "ZarnLargePages.h"
#include "ZarnLineChange.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

// A text refused because it is longer than the store holds; the message says so in the user's words,
// names the limit and points to the command-line tool.
class ETextTooLong : public EUiError {
public:
    explicit ETextTooLong(qsizetype limit);
};

class TZarnTextStore {
public:
    // The longest text by default: two thousand million UTF-16 units, below 2^31 - 1 with room for the
    // arithmetic around a position (a position and the window searched past it, a line end and its break).
    static constexpr qsizetype kDefaultLimit = 2'000'000'000;
    static_assert(kDefaultLimit < INT_MAX - (1 << 20));

    TZarnTextStore();

    // CR LF and a lone CR become '\n' (the one line rule: CR LF, LF and a lone CR each end a line, nothing
    // else does); everything else, U+2028 and U+2029 among it, is kept as it is.
    static QString Normalize(QString text);

    // Whether a text of size units stays within limit once removed units are replaced by inserted ones.
    static bool Fits(qsizetype size, qsizetype removed, qsizetype inserted, qsizetype limit)
    {
        return inserted <= limit && size - removed <= limit - inserted;
    }
    qsizetype Limit() const { return FLimit; }
    // Lowers (or raises, up to kDefaultLimit) the limit for the texts to come; the text held now stays.
    void SetLimit(qsizetype limit) { FLimit = std::min(limit, kDefaultLimit); }

    const QString& Text() const { return FText; }
    int Size() const { return static_cast<int>(FText.size()); }
    int LineCount() const { return static_cast<int>(FStarts.size()); }
    int LineStart(int line) const { return static_cast<int>(FStarts[static_cast<std::size_t>(line)]); }
    // Where the line ends, before its '\n'.
    int LineEnd(int line) const;
    int LineLength(int line) const { return LineEnd(line) - LineStart(line); }
    QStringView Line(int line) const;
    // The line that holds position pos (0 ≤ pos ≤ Size()).
    int LineOf(int pos) const;
    // The number of characters of the longest line, and which line that is.
    int LongestLine() const;

    // Replaces len characters at pos by text (already normalised). Returns the lines it touched (lines
    // [first, first + removed) of the old text became [first, first + added) of the new one; from and to
    // stay 0). Throws
    // ETextTooLong, changing nothing, when the text would pass the limit.
    zarn::LineChange Replace(int pos, int len, QStringView text);
    // The same; where text replaces the whole text, the store takes text's buffer instead of a copy.
    zarn::LineChange Replace(int pos, int len, QString&& text);
    // Replaces the whole text (normalised here); throws ETextTooLong as Replace does.
    zarn::LineChange SetText(QString text);

private:
    void CheckFits(qsizetype removed, qsizetype inserted) const;
    // Makes text (normalised) the whole text.
    zarn::LineChange Adopt(QString text);
    // How much room a whole text of length characters is given: an eighth more, so the first edits
    // never copy the whole text or index to a larger block (room never written to costs address space,
    // not memory).
    static qsizetype Room(qsizetype length) { return length + length / 8 + 64; }

    QString FText;
    qsizetype FLimit = kDefaultLimit;
    std::vector<std::uint32_t, zarn::LargePageAllocator<std::uint32_t>> FStarts;  // FStarts[i]: where line i starts
};

// The undo and redo history. An edit is one record; typing extends the last record while it goes on
// in one word, so undo takes back a word at a time, and a paste is always a step of its own.
class TZarnEditLog {
public:
    enum class Kind { Other, Typing, Backspace, Delete };

    struct Record {
        int pos = 0;
        QString removed;      // the text the edit took out (not in the buffer while the edit stands)
        int insertedLen = 0;  // how long the text the edit put in is
        int removedLen = 0;   // how long the removed text is (kept while the edit is undone)
        QString inserted;     // that text, only while the edit is undone
        int anchorBefore = 0;
        int cursorBefore = 0;
        Kind kind = Kind::Other;
    };

    // Records an edit already applied to the store. A typing or deleting edit merges into the last
    // record when it continues it (same kind, adjoining, and no new word begins).
    // store is the text after the edit (typing looks at the character before pos to tell a new word).
    void Add(const TZarnTextStore& store, int pos, QString removed, int insertedLen, int anchorBefore, int cursorBefore,
             Kind kind);
    // Ends the current group: the next edit starts a record of its own.
    void Seal() { FSealed = true; }
    void Clear();

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // Undoes the last record on store; returns the lines touched, and the selection to restore.
    zarn::LineChange Undo(TZarnTextStore& store, int& anchor, int& cursor);
    zarn::LineChange Redo(TZarnTextStore& store, int& anchor, int& cursor);

private:
    std::vector<Record> FUndo;
    std::vector<Record> FRedo;
    bool FSealed = true;
};
