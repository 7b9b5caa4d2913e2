// The window's layout remembered between runs in the user's settings (as the lenient switch is:
// QSettings, native format, "ZarnNorvane"/"zarn_tel"): the editor pane's share of the width
// ("Window/EditorShare": a share, not pixels, so a window opened larger or on another scale keeps the
// proportion), and the window's size when it was closed ("Window/Size", its size when not maximised,
// and "Window/Maximized").
#pragma once

#include <QSize>

class QSplitter;

struct TWindowSizeSetting {
    QSize size;  // invalid when none is remembered
    bool maximized = false;
};
TWindowSizeSetting LoadWindowSize();
void SaveWindowSize(const TWindowSizeSetting& setting);

// The share the user left (0 < share < 1); defaultShare when none is remembered or it is out of range.
double LoadEditorShare(double defaultShare);
void SaveEditorShare(double share);

// Splits splitter's width between its first and second widget by the remembered share (defaultShare at
// first), lets both grow in proportion as the window grows, and remembers each move of its handle.
void KeepEditorShare(QSplitter& splitter, double defaultShare);
