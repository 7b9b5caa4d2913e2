#include "KeyboardNavigation.h"

#include <commctrl.h>

#include <array>
#include <cstddef>

#include "ZarnWinForm.h"

namespace zarn::win {

namespace {

bool Pressed(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

bool MoveFocusByKey(const TForm1& form, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || Pressed(VK_CONTROL) || Pressed(VK_MENU) ||
        msg.hwnd == nullptr || GetAncestor(msg.hwnd, GA_ROOT) != form.Handle())
        return false;
    const std::array<HWND, 3> pages = {form.ListView(), form.Info(), form.SummaryList()};
    const auto shown = static_cast<std::size_t>(SendMessageW(form.Tabs(), TCM_GETCURSEL, 0, 0));
    const std::array<HWND, 3> cycle = {form.Editor(), form.Tabs(), shown < pages.size() ? pages[shown] : pages[0]};
    const HWND focus = GetFocus();
    std::size_t at = 0;  // from anywhere else, as from the editor
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i] == focus)
            at = i;
    }
    const std::size_t next = Pressed(VK_SHIFT) ? (at + cycle.size() - 1) % cycle.size() : (at + 1) % cycle.size();
    SetFocus(cycle[next]);
    return true;
}

}  // namespace zarn::win
