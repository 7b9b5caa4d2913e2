// The keys that switch pages from anywhere in the window, as in the Win32 window: Ctrl+Tab and
// Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the previous one, going round at
// either end. They are window shortcuts, so the focus may be in the editor, in a list or on the tabs;
// none of those takes the keys for itself.
#pragma once

class QTabWidget;
class QWidget;

// Adds the keys to window for pages (owned by window).
void AddPageKeys(QWidget* window, QTabWidget* pages);
