/*
 * Turns Tab, Ctrl+Tab and Ctrl+Page keys into focus moves and page changes, and paints a focus
 * rectangle through a window subclass. The two key functions split Tab between them by the Ctrl
 * key, so no message suits both. They keep no state: focus, page and modifiers are read from
 * Windows on each call.
 */
#include "KeyboardNavigation.h"

#include <commctrl.h>

#include <array>
#include <cstddef>

#include "ZarnWinForm.h"

namespace zarn::win {

namespace {

bool Pressed(int key)
{
    // The high bit means the key is down, as of the input message last taken from the queue.
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

namespace {

constexpr UINT_PTR kFocusMarkSubclass = 0x464D;

// Whether the control shows the focus itself: a list view does on its focused row.
bool DrawsItsOwnFocus(HWND control)
{
    wchar_t kind[64] = {};
    GetClassNameW(control, kind, 64);
    // The search from -1 covers the whole list; with no focused row, as in an empty list, it gives
    // -1 and the rectangle is drawn.
    return lstrcmpiW(kind, WC_LISTVIEWW) == 0 && ListView_GetNextItem(control, -1, LVNI_FOCUSED) >= 0;
}

LRESULT CALLBACK FocusMarkProc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(control, FocusMarkProc, kFocusMarkSubclass);
    // The mark runs along the client edge, so a focus change or a scroll needs the whole control
    // repainted, not just the strip that moved.
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_VSCROLL || msg == WM_HSCROLL || msg == WM_MOUSEWHEEL)
        InvalidateRect(control, nullptr, FALSE);
    const LRESULT result = DefSubclassProc(control, msg, wParam, lParam);
    // The control has painted by now, so the mark lands on top.
    if (msg == WM_PAINT && GetFocus() == control && !DrawsItsOwnFocus(control)) {
        RECT client{};
        GetClientRect(control, &client);
        InflateRect(&client, -1, -1);
        HDC dc = GetDC(control);
        DrawFocusRect(dc, &client);
        ReleaseDC(control, dc);
    }
    return result;
}

}  // namespace

void MarkFocusWhereNoneShows(HWND control)
{
    // A second call for the same control adds no second mark, as procedure and id are the same.
    SetWindowSubclass(control, FocusMarkProc, kFocusMarkSubclass, 0);
}

bool MoveFocusByKey(const TForm1& form, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || Pressed(VK_CONTROL) || Pressed(VK_MENU) ||
        msg.hwnd == nullptr || GetAncestor(msg.hwnd, GA_ROOT) != form.Handle())
        return false;
    // The order must match the tab indexes.
    const std::array<HWND, 3> pages = {form.ListView(), form.Info(), form.SummaryList()};
    // With no tab selected, -1 becomes a huge unsigned value and the first page is used below.
    const auto shown = static_cast<std::size_t>(SendMessageW(form.Tabs(), TCM_GETCURSEL, 0, 0));
    const std::array<HWND, 3> cycle = {form.Editor(), form.Tabs(), shown < pages.size() ? pages[shown] : pages[0]};
    const HWND focus = GetFocus();
    std::size_t at = 0;  // from anywhere else, as from the editor
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i] == focus)
            at = i;
    }
    // Adding the size first keeps the unsigned sum from wrapping: Shift+Tab at 0 gives (0 + 3 - 1)
    // % 3 = 2, the page.
    const std::size_t next = Pressed(VK_SHIFT) ? (at + cycle.size() - 1) % cycle.size() : (at + 1) % cycle.size();
    // The keyboard is in use: focus marks show from now on, as after Tab in a dialog.
    SendMessageW(form.Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(cycle[next]);
    return true;
}

bool SwitchPageByKey(const TForm1& form, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !Pressed(VK_CONTROL) || Pressed(VK_MENU) || msg.hwnd == nullptr ||
        GetAncestor(msg.hwnd, GA_ROOT) != form.Handle())
        return false;
    int step = 0;
    if (msg.wParam == VK_TAB)
        step = Pressed(VK_SHIFT) ? -1 : 1;
    else if (msg.wParam == VK_NEXT && !Pressed(VK_SHIFT))
        step = 1;
    else if (msg.wParam == VK_PRIOR && !Pressed(VK_SHIFT))
        step = -1;
    if (step == 0)
        return false;
    const HWND tabs = form.Tabs();
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    // The key is still used up; going on would divide by zero below.
    if (count <= 0)
        return true;
    const HWND focus = GetFocus();
    // Read before the notifications, whose handling may move the focus.
    const bool onPage = focus == form.ListView() || focus == form.Info() || focus == form.SummaryList();
    const int shown = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    // As a click on a tab: the window hears of the change the tab control's way and shows the page.
    NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), TCN_SELCHANGING};
    // TCM_SETCURSEL sends neither notification itself, so both are sent by hand around it.
    SendMessageW(form.Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>((shown + step + count) % count), 0);
    header.code = TCN_SELCHANGE;
    SendMessageW(form.Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    if (onPage)
        SetFocus(tabs);
    return true;
}

}  // namespace zarn::win
