// Where the input editor's cursor stops: grapheme clusters, code points, the starts of words, and lines
// with their break. Pure functions over the text store, with no widget and no font, so each rule can be
// read and tested on its own; moves that depend on what is drawn (up, down, a page) stay in the widget.
//
// Positions are UTF-16 offsets into the store's text. A line break is a stop of its own: a move over it
// goes from one line's end to the next line's start. Clusters and words are looked for only within a
// window of a few hundred characters around the position, so a move in a line of a hundred million
// characters costs what a move in a short one does.
#pragma once

#include <QStringView>

#include "ZarnTextStore.h"

namespace zarn::boundaries {

// A stretch of the text, [from, to).
struct Span {
    int from = 0;
    int to = 0;
    bool operator==(const Span&) const = default;
};

// How far around a position clusters and words are looked for.
inline constexpr int kWindow = 512;

// The next and the previous grapheme cluster boundary (a base letter with its combining marks, a
// surrogate pair are one step).
int NextGrapheme(const TZarnTextStore& store, int pos);
int PreviousGrapheme(const TZarnTextStore& store, int pos);
// The start of the code point before pos: Backspace takes a combining mark typed last on its own.
int PreviousCodePoint(QStringView text, int pos);
// The start of the next and of the previous word, as Ctrl+Right and Ctrl+Left in Qt's own fields; a
// line's end and start stop these moves as well.
int NextWordStart(const TZarnTextStore& store, int pos);
int PreviousWordStart(const TZarnTextStore& store, int pos);
// The word a double click at pos selects; at the end of a line, the word before it. Empty in an empty line.
Span WordAt(const TZarnTextStore& store, int pos);
// The line that holds pos with its line break (the last line has none): what a triple click selects.
Span LineWithBreak(const TZarnTextStore& store, int pos);

}  // namespace zarn::boundaries
