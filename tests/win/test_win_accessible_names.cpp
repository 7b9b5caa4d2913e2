// The Windows window as a screen reader reads it through the system's accessibility (MSAA): each control
// a user lands on or acts with has the name the Qt window gives it, read with AccessibleObjectFromWindow
// and IAccessible::get_accName, as a screen reader does; also every editor that takes the place of
// another. The tool-bar buttons and the page tabs are children of their controls, which Wine's standard
// objects do not list: their names are read from the texts the system's objects take them from. And
// the keys that take a keyboard user to each of them.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WinText.h"
#include "ZarnWinForm.h"
#include "ZarnWindowTexts.h"
#include "win_form_test.h"

using zarn::win::TForm1;
namespace texts = zarn::window_texts;

namespace {

// An IAccessible pointer released when it goes.
struct AccessibleRelease {
    void operator()(IAccessible* object) const { object->Release(); }
};
using AccessiblePtr = std::unique_ptr<IAccessible, AccessibleRelease>;

AccessiblePtr ObjectOf(HWND control)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object))))
        return nullptr;
    return AccessiblePtr(object);
}

// A text of a control's object itself (get_accName or get_accDescription); "<none>" where there is none.
std::wstring Read(HWND control, HRESULT (STDMETHODCALLTYPE IAccessible::*getter)(VARIANT, BSTR*))
{
    AccessiblePtr object = ObjectOf(control);
    if (object == nullptr)
        return L"<no object>";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (((*object).*getter)(self, &text) != S_OK || text == nullptr)
        return L"<none>";
    std::wstring out(text, SysStringLen(text));
    SysFreeString(text);
    return out;
}

std::wstring NameOf(HWND control)
{
    return Read(control, &IAccessible::get_accName);
}

std::wstring DescriptionOf(HWND control)
{
    return Read(control, &IAccessible::get_accDescription);
}

std::string Utf8(const std::wstring& text)
{
    return zarn::win::WideToUtf8(text);
}

std::wstring ClassOf(HWND control)
{
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return name;
}

class WinAccessibleNames : public testing::Test {
protected:
    static void SetUpTestSuite() { win_form_test::PrepareControls(); }

    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        form = std::make_unique<TForm1>(zarn::win::TForm1Options{ZARN_REAL_PLUGIN_DIR, kSettingsKey});
        form->ShowMessage = [](const std::wstring&) {};
        form->Show(SW_SHOWNORMAL);
        Pump();
    }

    void TearDown() override
    {
        form.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    }

    void Pump() { win_form_test::Pump(*form); }

    void Type(const std::wstring& text)
    {
        SendMessageW(form->Editor(), EM_SETSEL, 0, -1);
        SendMessageW(form->Editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        Pump();
    }

    static constexpr wchar_t kSettingsKey[] = L"Software\\ZarnNorvane\\AccessibleNameTests";
    std::unique_ptr<TForm1> form;
};

TEST_F(WinAccessibleNames, ControlsCarryTheSharedNames)
{
    Type(L"090-1204-5678\r08012345678");
    struct Case {
        const char* what;
        HWND control;
        const char* name;
    };
    const Case cases[] = {
        {"input editor", form->Editor(), texts::kEditorName},
        {"result list", form->ListView(), texts::kResultListName},
        {"summary list", form->SummaryList(), texts::kSummaryListName},
        {"information page", form->Info(), texts::kInformationName},
        {"page tabs", form->Tabs(), texts::kPagesName},
        {"progress bar", form->Progress(), texts::kProgressName},
        {"tool bar", form->ToolBar(), texts::kToolBarName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(NameOf(c.control)), c.name) << c.what;
    // The editor says what to type there; the status bar is read by its counts and says what they are.
    EXPECT_NE(DescriptionOf(form->Editor()).find(L"電話番号を入力してください"), std::wstring::npos);
    EXPECT_EQ(NameOf(form->Status()), form->CountsText());
    EXPECT_EQ(Utf8(DescriptionOf(form->Status())), texts::kCountsDescription);
}

// Every editor, list, page control and rich edit of the window, hidden ones included (a screen reader
// lists those too), has a name.
TEST_F(WinAccessibleNames, NoControlOfTheWindowIsUnnamed)
{
    Type(L"090-1204-5678");
    std::vector<HWND> controls;
    EnumChildWindows(
        form->Handle(),
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    int checked = 0;
    for (HWND control : controls) {
        const std::wstring kind = ClassOf(control);
        const auto is = [&kind](const wchar_t* name) { return lstrcmpiW(kind.c_str(), name) == 0; };
        if (!is(MSFTEDIT_CLASS) && !is(WC_LISTVIEWW) && !is(WC_TABCONTROLW) && !is(TOOLBARCLASSNAMEW))
            continue;
        ++checked;
        const std::wstring name = NameOf(control);
        EXPECT_TRUE(name != L"<none>" && !name.empty()) << Utf8(kind) << " is unnamed";
        // Left to itself, a rich edit would be named by its content.
        if (is(MSFTEDIT_CLASS)) {
            std::vector<wchar_t> content(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
            GetWindowTextW(control, content.data(), static_cast<int>(content.size()));
            EXPECT_NE(name, content.data()) << "a rich edit named by its content";
        }
    }
    EXPECT_GE(checked, 6);  // the editor, both lists, the information page, the page tabs and the tool bar
}

// A large replacement puts a new editor in the old one's place: the new one is named as the first was,
// and its name is its name, not its text.
TEST_F(WinAccessibleNames, AnEditorThatTakesTheOldOnesPlaceIsNamed)
{
    std::wstring lines;
    for (int i = 0; i < 4000; ++i)
        lines += L"090" + std::to_wstring(10000000 + i) + L"\r";
    Type(lines);
    const HWND first = form->Editor();
    Type(L"090-1204-5678");
    ASSERT_NE(form->Editor(), first);
    EXPECT_EQ(Utf8(NameOf(form->Editor())), texts::kEditorName);
}

// Windows names tool-bar buttons by their texts (or tool-tips) and page tabs by their captions; Wine's
// standard objects list neither, so the texts they would be read from are checked.
TEST_F(WinAccessibleNames, ToolButtonsAndPageTabsHaveTheirTexts)
{
    const HWND toolBar = FindWindowExW(form->Handle(), nullptr, TOOLBARCLASSNAMEW, nullptr);
    ASSERT_NE(toolBar, nullptr);
    const auto buttonText = [toolBar](UINT id) {
        wchar_t text[128] = {};
        SendMessageW(toolBar, TB_GETBUTTONTEXTW, id, reinterpret_cast<LPARAM>(text));
        return Utf8(text);
    };
    EXPECT_EQ(buttonText(zarn::win::ID_TOOLBUTTON1), texts::kOpenListHint);
    EXPECT_EQ(buttonText(zarn::win::ID_TOOLBUTTON2), texts::kSaveResultsHint);
    const char* const pages[] = {texts::kResultsPage, texts::kVersionPage, texts::kSummaryPage};
    for (int index = 0; index < 3; ++index) {
        wchar_t text[64] = {};
        TCITEMW tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        tab.cchTextMax = 64;
        SendMessageW(form->Tabs(), TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&tab));
        EXPECT_EQ(Utf8(text), pages[index]) << "page " << index;
    }
}

// Tab and Shift+Tab reach every control a screen reader names, in the Qt window's order: editor, page
// tabs, the page shown. A Tab never goes into the editor's text. On the page tabs, the arrow keys show
// another page, and Tab goes into it.
TEST_F(WinAccessibleNames, TabAndShiftTabReachThePageShown)
{
    Type(L"090-1204-5678");
    const auto press = [this](WPARAM key, bool shift) {
        BYTE keys[256] = {};
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        Pump();
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    SetFocus(form->Editor());
    press(VK_TAB, false);
    EXPECT_EQ(GetFocus(), form->Tabs());
    press(VK_TAB, false);
    EXPECT_EQ(GetFocus(), form->ListView());
    press(VK_TAB, false);
    EXPECT_EQ(GetFocus(), form->Editor());
    press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), form->ListView());
    press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), form->Tabs());
    press(VK_RIGHT, false);
    EXPECT_EQ(SendMessageW(form->Tabs(), TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(IsWindowVisible(form->Info()));
    press(VK_TAB, false);
    EXPECT_EQ(GetFocus(), form->Info());
    press(VK_TAB, false);
    EXPECT_EQ(GetFocus(), form->Editor());
    EXPECT_EQ(GetWindowTextLengthW(form->Editor()), 13);  // "090-1204-5678": no tab character went in
}

}  // namespace
