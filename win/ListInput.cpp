#include "ListInput.h"

#include <commctrl.h>
#include <shellapi.h>

#include "ZarnWinForm.h"

namespace zarn::win {
namespace {

bool Pressed(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// The editor's own drop handling takes the files: the same checks, messages and undo step. The editor is
// asked for at the drop, as an undo or a large paste may have put a new one in place.
LRESULT CALLBACK ListDropProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR formData)
{
    if (msg == WM_DROPFILES) {
        const auto& form = *reinterpret_cast<const TForm1*>(formData);
        return SendMessageW(form.Editor(), WM_DROPFILES, wParam, 0);
    }
    return DefSubclassProc(list, msg, wParam, lParam);
}

}  // namespace

void PassListDropsToEditor(const TForm1& form)
{
    for (const HWND list : {form.ListView(), form.SummaryList()}) {
        DragAcceptFiles(list, TRUE);
        SetWindowSubclass(list, ListDropProc, 3, reinterpret_cast<DWORD_PTR>(&form));
    }
}

bool PasteFromList(const TForm1& form, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || Pressed(VK_MENU) ||
        (msg.hwnd != form.ListView() && msg.hwnd != form.SummaryList()))
        return false;
    const bool control = Pressed(VK_CONTROL), shift = Pressed(VK_SHIFT);
    const bool paste = (control && !shift && msg.wParam == 'V') || (shift && !control && msg.wParam == VK_INSERT);
    if (!paste)
        return false;
    // The focus first: over the untouched placeholder it selects it whole, and the paste replaces it.
    SetFocus(form.Editor());
    // The editor popup's 貼り付け: the same paste as Ctrl+V in the editor.
    SendMessageW(form.Handle(), WM_COMMAND, ID_P1, 0);
    return true;
}

}  // namespace zarn::win
