// Input aimed at a list goes to the editor, the window's one place for text, as in the Qt window: files
// dropped on the result list or the summary list open as a drop on the editor does, and Ctrl+V (or
// Shift+Insert) with a list focused pastes into the editor, which takes the focus so the user sees where
// the text went.
#pragma once

#include <windows.h>

namespace zarn::win {

class TForm1;

// Makes the lists take dropped files and hand them to the editor's drop. Call once the controls exist.
void PassListDropsToEditor(const TForm1& form);
// Pastes into the editor when msg is the paste key pressed in one of form's lists; true when it did.
bool PasteFromList(const TForm1& form, const MSG& msg);

}  // namespace zarn::win
