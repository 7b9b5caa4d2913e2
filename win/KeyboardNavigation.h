// Tab and Shift+Tab in the Windows window move the focus as in the Qt window: editor -> page tabs -> the
// page shown (result list, information page or summary list) -> editor, and round again. A Tab never
// goes into the editor's text. On the page tabs the arrow keys show the other pages (the tab control's own);
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch pages from anywhere in the window.
#pragma once

#include <windows.h>

namespace zarn::win {

class TForm1;

// Moves the focus when msg is Tab or Shift+Tab pressed in one of form's controls; true when it did.
bool MoveFocusByKey(const TForm1& form, const MSG& msg);

// Shows the next page when msg is Ctrl+Tab or Ctrl+PageDown pressed anywhere in form, the previous one for
// Ctrl+Shift+Tab or Ctrl+PageUp, round at either end, as the Qt window does; true when it did. A focus
// on the contents of the page that goes moves to the page tabs.
bool SwitchPageByKey(const TForm1& form, const MSG& msg);

// A focus mark (the system's dotted rectangle) inside control whenever it has the focus and draws none of
// its own: a list with no focused row, a read-only text that shows no caret. Kept on the control until it
// is destroyed.
void MarkFocusWhereNoneShows(HWND control);

}  // namespace zarn::win
