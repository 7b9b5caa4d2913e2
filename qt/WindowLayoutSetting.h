// The editor pane's share of the window's width, remembered between runs in the user's settings (as the
// lenient switch is: QSettings, native format, "ZarnNorvane"/"zarn_tel", key "Window/EditorShare").
// The share, not a width in pixels: a window opened larger or on another scale keeps the proportion.
#pragma once

class QSplitter;

// The share the user left (0 < share < 1); defaultShare when none is remembered or it is out of range.
double LoadEditorShare(double defaultShare);
void SaveEditorShare(double share);

// Splits splitter's width between its first and second widget by the remembered share (defaultShare at
// first), lets both grow in proportion as the window grows, and remembers each move of its handle.
void KeepEditorShare(QSplitter& splitter, double defaultShare);
