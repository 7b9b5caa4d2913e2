// What a screen reader hears for each control of the Windows window: the names and descriptions the Qt
// window gives its controls, from the same shared texts, handed out through the system's accessibility.
//
// A list view, a tab control or a rich edit has no visible caption the system could read as its name (a
// rich edit's window text is its content), so each named control answers the accessibility's request for
// its object (WM_GETOBJECT) with the system's standard object for it, but for its name and description.
// The tool-bar buttons need nothing: the system names them by their texts, which are their hints.
#pragma once

#include <windows.h>

namespace zarn::win {

class TForm1;

// Names the window's lists, information page, page tabs, status bar and progress bar. Called once, when
// the window's controls are made (the input editor is named as it is made: NameInputEditor).
void NameControlsForScreenReaders(const TForm1& form);

// Names an input editor. The window makes a new editor for a large replacement of its text; each one is
// named when it is made.
void NameInputEditor(HWND editor);

// Gives control an accessible name and description (nullptr: the system's own), as long as it lives.
// Names given again replace those given before.
void SetAccessibleName(HWND control, const wchar_t* name, const wchar_t* description);

}  // namespace zarn::win
