// Tab and Shift+Tab in the Windows window move the focus as in the Qt window: editor -> page tabs -> the
// page shown (result list, information page or summary list) -> editor, and round again. A Tab never
// goes into the editor's text. On the page tabs the arrow keys show the other pages (the tab control's own).
#pragma once

#include <windows.h>

namespace zarn::win {

class TForm1;

// Moves the focus when msg is Tab or Shift+Tab pressed in one of form's controls; true when it did.
bool MoveFocusByKey(const TForm1& form, const MSG& msg);

}  // namespace zarn::win
