#include "ZarnTextBoundaries.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zarn::boundaries {

namespace {

// A boundary finder over the part of pos's line around pos, set at pos; base is the text position of
// the finder's index 0.
QTextBoundaryFinder FinderAt(const TZarnTextStore& store, QTextBoundaryFinder::BoundaryType type, int pos, int& base)
{
    const int line = store.LineOf(pos);
    const int lineStart = store.LineStart(line);
    const QStringView text = store.Line(line);
    const int local = pos - lineStart;
    int start = std::max(0, local - kWindow);
    const int end = std::min(static_cast<int>(text.size()), local + kWindow);
    // Never split a surrogate pair at the window's edge.
    if (start > 0 && text[start].isLowSurrogate()) {
        --start;
    }
    QTextBoundaryFinder finder(type, text.mid(start, end - start).toString());
    base = lineStart + start;
    finder.setPosition(pos - base);
    return finder;
}

// A move forward within pos's line: step gets the finder set at pos, the text position of its index 0
// and the line's end, and says where the move lands. At the line's end the move goes over the line break.
template <class Step>
int Forward(const TZarnTextStore& store, QTextBoundaryFinder::BoundaryType type, int pos, Step step)
{
    const int end = store.LineEnd(store.LineOf(pos));
    if (pos >= end) {
        return std::min(pos + 1, store.Size());
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(store, type, pos, base);
    return step(finder, base, end);
}

// The same backward: step gets the line's start; at the line's start the move goes over the line break.
template <class Step>
int Backward(const TZarnTextStore& store, QTextBoundaryFinder::BoundaryType type, int pos, Step step)
{
    const int start = store.LineStart(store.LineOf(pos));
    if (pos <= start) {
        return std::max(pos - 1, 0);
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(store, type, pos, base);
    return step(finder, base, start);
}

}  // namespace

int NextGrapheme(const TZarnTextStore& store, int pos)
{
    return Forward(store, QTextBoundaryFinder::Grapheme, pos, [](QTextBoundaryFinder& finder, int base, int end) {
        const qsizetype next = finder.toNextBoundary();
        return next < 0 ? end : base + static_cast<int>(next);
    });
}

int PreviousGrapheme(const TZarnTextStore& store, int pos)
{
    return Backward(store, QTextBoundaryFinder::Grapheme, pos, [](QTextBoundaryFinder& finder, int base, int start) {
        const qsizetype previous = finder.toPreviousBoundary();
        return previous < 0 ? start : base + static_cast<int>(previous);
    });
}

int PreviousCodePoint(QStringView text, int pos)
{
    if (pos <= 0) {
        return 0;
    }
    return pos >= 2 && text[pos - 1].isLowSurrogate() && text[pos - 2].isHighSurrogate() ? pos - 2 : pos - 1;
}

int NextWordStart(const TZarnTextStore& store, int pos)
{
    return Forward(store, QTextBoundaryFinder::Word, pos, [](QTextBoundaryFinder& finder, int base, int end) {
        for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
            const int absolute = base + static_cast<int>(at);
            if (absolute >= end) {
                return end;
            }
            if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
                return absolute;
            }
        }
        return end;
    });
}

int PreviousWordStart(const TZarnTextStore& store, int pos)
{
    return Backward(store, QTextBoundaryFinder::Word, pos, [](QTextBoundaryFinder& finder, int base, int start) {
        for (qsizetype at = finder.toPreviousBoundary(); at >= 0; at = finder.toPreviousBoundary()) {
            if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
                return base + static_cast<int>(at);
            }
        }
        return start;
    });
}

Span WordAt(const TZarnTextStore& store, int pos)
{
    const int line = store.LineOf(pos);
    Span word{pos, pos};
    if (store.LineLength(line) == 0) {
        return word;
    }
    int base = 0;
    QTextBoundaryFinder finder = FinderAt(store, QTextBoundaryFinder::Word, pos, base);
    // At the end of a line the word before the cursor is meant.
    if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ||
        pos >= store.LineEnd(line)) {
        word.from = base + static_cast<int>(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
    }
    finder.setPosition(word.from - base);
    const qsizetype next = finder.toNextBoundary();
    word.to = next < 0 ? store.LineEnd(line) : base + static_cast<int>(next);
    return word;
}

Span LineWithBreak(const TZarnTextStore& store, int pos)
{
    const int line = store.LineOf(pos);
    return Span{store.LineStart(line), std::min(store.LineEnd(line) + 1, store.Size())};
}

}  // namespace zarn::boundaries
