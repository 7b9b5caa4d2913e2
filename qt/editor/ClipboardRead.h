// What a paste gets from the clipboard: its text, or nothing, and whether the clipboard held something
// that could not be read. On X11 the text comes from the program that copied it, which may not answer
// (a stalled transfer, as an input method's clipboard add-on can cause with a large text); Qt waits a
// bounded time for it (its X11 clipboard gives up after a few seconds without progress) and then hands
// over nothing. The window must then say so instead of doing nothing.
#pragma once

#include <QClipboard>
#include <QString>

#include <optional>

struct TClipboardRead {
    std::optional<QString> text;  // the text, when the clipboard had text and it could be read
    bool unreadable = false;      // something was on the clipboard, but its text could not be had
};

// Reads the text of the clipboard (or the X11 selection, mode Selection). A clipboard without an owner,
// or one that offers no text (an image), is not unreadable: there is just nothing to paste.
TClipboardRead ReadClipboardText(QClipboard::Mode mode = QClipboard::Clipboard);
