// The Windows window, driven by messages in its own process: start-up, the enabling rules of the Tools
// menu and the popups, the list over the core's rows, the clipboard, the drop, the save.
#include <windows.h>

#include <commctrl.h>
#include <richedit.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WinQuestions.h"
#include "WinRichEdit.h"
#include "WinText.h"
#include "ZarnTextCodec.h"
#include "ZarnWinForm.h"
#include "ZarnWindowTexts.h"
#include "win_form_test.h"

namespace fs = std::filesystem;
using zarn::win::TForm1;

namespace {

// A status bar panel's text.
std::wstring StatusPanel(TForm1& form, int part)
{
    wchar_t text[256] = {};
    SendMessageW(form.Status(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
    return text;
}

class WinForm : public testing::Test {
protected:
    static void SetUpTestSuite() { win_form_test::PrepareControls(); }

    void SetUp() override
    {
        // The settings live under a key of the tests' own, empty at the start of every test.
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        form = NewForm();
        form->ShowMessage = [this](const std::wstring& text) { messages.push_back(text); };
        form->ShowWarning = [this](const std::wstring& text) { warnings.push_back(text); };
        fs::create_directories(ZARN_SCRATCH_DIR);
    }

    void TearDown() override
    {
        form.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    }

    static constexpr wchar_t kSettingsKey[] = L"Software\\ZarnNorvane\\WinFormTests";

    static std::unique_ptr<TForm1> NewForm()
    {
        return std::make_unique<TForm1>(zarn::win::TForm1Options{ZARN_REAL_PLUGIN_DIR, kSettingsKey});
    }

    // Runs the event loop until no message waits.
    void Pump() { win_form_test::Pump(*form); }

    void StartAndLoad()
    {
        form->Show(SW_SHOWNORMAL);
        Pump();
    }

    // Types text into the editor as a user's edit does: the change event rebuilds the list.
    void Type(const std::wstring& text)
    {
        SendMessageW(form->Editor(), EM_SETSEL, 0, -1);
        SendMessageW(form->Editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }

    bool Enabled(HMENU menu, UINT id)
    {
        return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    }

    void OpenPopup(HMENU menu) { SendMessageW(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0); }

    // A cell's text as the list (the result list unless another is named) gives it.
    std::wstring Cell(int row, int column, HWND list = nullptr)
    {
        wchar_t text[512] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list != nullptr ? list : form->ListView(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return text;
    }

    std::wstring Clipboard()
    {
        std::wstring text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<const wchar_t*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        return text;
    }

    static std::string FileBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A new window over a scratch folder of its own (named folder), holding copies of fixture plug-ins
    // (each a path below the fixtures and the name of its copy); the folder.
    fs::path FormOverPlugins(const char* folder, std::initializer_list<std::pair<fs::path, const char*>> copies)
    {
        const fs::path plugins = fs::path(ZARN_SCRATCH_DIR) / folder;
        fs::remove_all(plugins);
        fs::create_directories(plugins);
        for (const auto& [fixture, name] : copies)
            fs::copy_file(fs::path(ZARN_FIXTURE_DIR) / fixture, plugins / name);
        form = std::make_unique<TForm1>(zarn::win::TForm1Options{plugins, kSettingsKey});
        form->ShowMessage = [this](const std::wstring& text) { messages.push_back(text); };
        form->ShowWarning = [this](const std::wstring& text) { warnings.push_back(text); };
        return plugins;
    }

    // The information page as UTF-8, one LF a line.
    std::string InfoPage()
    {
        std::vector<wchar_t> info(static_cast<std::size_t>(GetWindowTextLengthW(form->Info())) + 1);
        GetWindowTextW(form->Info(), info.data(), static_cast<int>(info.size()));
        return zarn::win::EditorTextToUtf8(info.data());
    }

    std::unique_ptr<TForm1> form;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> warnings;  // the boxes with the warning icon: plug-ins that failed
};

TEST_F(WinForm, StartsUnderTheMouseWithFocusAndPlaceholderThenLoadsOnThePostedMessage)
{
    wchar_t caption[128] = {};
    GetWindowTextW(form->Handle(), caption, 128);
    EXPECT_STREQ(caption, L"ZarnNorvane Version " ZARN_TEST_VERSION);

    SetCursorPos(100, 50);
    form->Show(SW_SHOWNORMAL);
    RECT frame{};
    GetWindowRect(form->Handle(), &frame);
    EXPECT_EQ(frame.left, 65);
    EXPECT_EQ(frame.top, 35);
    EXPECT_EQ(GetFocus(), form->Editor());
    CHARRANGE selection{};
    SendMessageW(form->Editor(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 0);
    EXPECT_EQ(selection.cpMax, static_cast<LONG>(std::wstring(L"<電話番号を入力してください>").size()));
    // Nothing is loaded until the event loop dispatches WM_USER + 1.
    EXPECT_EQ(GetWindowTextLengthW(form->Info()), 0);

    Pump();
    std::vector<wchar_t> info(static_cast<std::size_t>(GetWindowTextLengthW(form->Info())) + 1);
    GetWindowTextW(form->Info(), info.data(), static_cast<int>(info.size()));
    const std::string page = zarn::win::EditorTextToUtf8(info.data());
    EXPECT_EQ(page.rfind("[アプリケーション情報]\nZarnNorvane Version " ZARN_TEST_VERSION "\n", 0), 0u) << page;
    EXPECT_NE(page.find("\\tel_090.dll\n  携帯電話の電話番号(090)\n  2005/09/03\n"), std::string::npos) << page;
    // The first load does not evaluate the editor: the list stays empty until the input changes.
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 0);
    EXPECT_FALSE(IsWindowVisible(form->Progress()));
}

TEST_F(WinForm, ThreeLinesShowInTheVirtualListAndCopyAsUnicodeText)
{
    StartAndLoad();
    Type(L"090-1234-5678\rabc\r07050012345");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 3);
    EXPECT_EQ(Cell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    EXPECT_EQ(Cell(0, 1), L"090-1234-5678");
    EXPECT_EQ(Cell(1, 0), L"");
    EXPECT_EQ(Cell(2, 0), L"鷹山(PHS)");

    // The counts in status panel 0 and the caution under the list, from the core's texts.
    wchar_t status[256] = {};
    SendMessageW(form->Status(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
    EXPECT_EQ(std::wstring(status), form->CountsText());
    EXPECT_NE(form->CountsText().find(L"3"), std::wstring::npos);
    EXPECT_EQ(form->CautionText().rfind(L"結果は 2005/08/24～2005/09/03", 0), 0u)
        << zarn::win::WideToUtf8(form->CautionText());

    form->CopyResults();
    EXPECT_EQ(Clipboard(), L"ﾂｰｶｰｾﾙﾗｰ東京\t090-1234-5678\r\n\tabc\r\n鷹山(PHS)\t07050012345\r\n");

    // Sorting by the number column, descending on the second click; the copy follows the list.
    form->ListView1ColumnClick(1);
    form->ListView1ColumnClick(1);
    EXPECT_EQ(Cell(0, 1), L"abc");
    EXPECT_EQ(Cell(2, 1), L"07050012345");
    // The sort survives typing; "並び替えを行わない" brings back the input order.
    Type(L"090-1234-5678\rabc\r07050012345\r");
    EXPECT_EQ(Cell(0, 1), L"abc");
    form->N1Click();
    EXPECT_EQ(Cell(0, 1), L"090-1234-5678");

    // Edits inside the list update only their lines' rows, in either order: the same rows a rebuild gives.
    for (const int column : {-1, 0}) {
        if (column >= 0)
            form->ListView1ColumnClick(column);
        SendMessageW(form->Editor(), EM_SETSEL, 13, 14);  // the line end after the first number: joins two lines
        SendMessageW(form->Editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
        SendMessageW(form->Editor(), EM_SETSEL, 0, 0);
        SendMessageW(form->Editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"0801\r"));
        SendMessageW(form->Editor(), EM_SETSEL, -1, -1);  // a line typed at the end
        SendMessageW(form->Editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"0901\r0"));
        const std::string updated = zarn::FormatRowsTsvUtf8(form->Rows());
        EXPECT_EQ(ListView_GetItemCount(form->ListView()), static_cast<int>(form->RowCount()));
        form->RichEdit1Change();
        EXPECT_EQ(updated, zarn::FormatRowsTsvUtf8(form->Rows())) << "column " << column;
    }
}

// Replacements too large for the rich edit's own editing go into a new editor: the text around the
// selection, the caret, the focus and the rows must be those the control itself would have given.
TEST_F(WinForm, LargeReplacementsInALongTextKeepTheTextAroundAndTheRows)
{
    StartAndLoad();
    std::wstring text;
    for (int i = 0; i < 4000; ++i)
        text += L"090" + std::to_wstring(10000000 + i) + L"\r";
    Type(text + L"abc");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 4001);
    form->ListView1ColumnClick(0);
    SetFocus(form->Editor());
    const auto editorText = [this] {
        std::vector<wchar_t> chars(static_cast<std::size_t>(GetWindowTextLengthW(form->Editor())) + 1);
        GetWindowTextW(form->Editor(), chars.data(), static_cast<int>(chars.size()));
        return zarn::win::EditorTextToUtf8(chars.data());
    };
    const std::string typed = editorText();
    const std::string typedRows = zarn::FormatRowsTsvUtf8(form->Rows());
    const auto caret = [this] {
        CHARRANGE range{};
        SendMessageW(form->Editor(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return std::pair<LONG, LONG>(range.cpMin, range.cpMax);
    };
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::string start;  // of the text afterwards
        LONG caretAt;
        bool newEditor;
    };
    const LONG lineLength = 12;  // "090" + 8 digits + the line end
    const Case cases[] = {
        {"lines 2 to 3999 pasted over",
         [&] {
             SendMessageW(form->Editor(), EM_SETSEL, lineLength, 3999 * lineLength);
             OpenClipboard(nullptr);
             EmptyClipboard();
             const std::wstring pasted = L"0801\r\n0802\r\n";
             HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
             std::memcpy(GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
             GlobalUnlock(memory);
             SetClipboardData(CF_UNICODETEXT, memory);
             CloseClipboard();
             SendMessageW(form->Editor(), WM_PASTE, 0, 0);
         },
         "09010000000\n0801\n0802\n09010003999\nabc", lineLength + 10, true},
        {"a character typed over the lines before the last",
         [&] {
             SendMessageW(form->Editor(), EM_SETSEL, 0, lineLength + 10);  // the first three lines
             SendMessageW(form->Editor(), WM_CHAR, L'7', 0);
         },
         "709010003999\nabc", 1, false},
    };
    // The first goes into a new editor (the text is long enough); the second is the new editor's own edit.
    for (const Case& c : cases) {
        const HWND editor = form->Editor();
        c.edit();
        EXPECT_EQ(form->Editor() != editor, c.newEditor) << c.what;
        const std::string now = editorText();
        EXPECT_EQ(now.substr(0, c.start.size()), c.start) << c.what;
        EXPECT_EQ(caret(), std::make_pair(c.caretAt, c.caretAt)) << c.what;
        EXPECT_EQ(GetFocus(), form->Editor()) << c.what;
        EXPECT_TRUE(IsWindowVisible(form->Editor())) << c.what;
        const std::string updated = zarn::FormatRowsTsvUtf8(form->Rows());
        EXPECT_EQ(ListView_GetItemCount(form->ListView()), static_cast<int>(form->RowCount())) << c.what;
        form->RichEdit1Change();
        EXPECT_EQ(updated, zarn::FormatRowsTsvUtf8(form->Rows())) << c.what;
    }
    // Typing goes on in the new editor as in the old, with its rows following.
    SendMessageW(form->Editor(), WM_CHAR, L'0', 0);
    EXPECT_EQ(editorText().substr(0, 3), "700");
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 2);

    // Undo takes back the new editor's own edits, then the replacement itself: the text before the paste
    // comes back (in a new editor again: the one replaced went at once), and the rows follow.
    const HWND replacing = form->Editor();
    for (int i = 0; i < 20 && SendMessageW(form->Editor(), EM_CANUNDO, 0, 0) != 0; ++i)
        SendMessageW(form->Editor(), WM_UNDO, 0, 0);
    ASSERT_EQ(form->Editor(), replacing);
    SendMessageW(form->Editor(), WM_UNDO, 0, 0);
    EXPECT_NE(form->Editor(), replacing);
    EXPECT_TRUE(editorText() == typed) << "not the text before the paste";
    EXPECT_EQ(GetFocus(), form->Editor());
    EXPECT_TRUE(IsWindowVisible(form->Editor()));
    EXPECT_FALSE(IsWindow(replacing)) << "two editors holding the long text at once";
    EXPECT_TRUE(zarn::FormatRowsTsvUtf8(form->Rows()) == typedRows) << "not the rows before the paste";

    // Redo brings the replacement back with its rows, and undo takes it away again.
    SendMessageW(form->Editor(), EM_REDO, 0, 0);
    EXPECT_EQ(editorText().substr(0, 22), "09010000000\n0801\n0802\n");
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 5);
    SendMessageW(form->Editor(), WM_UNDO, 0, 0);
    EXPECT_NE(form->Editor(), replacing);
    EXPECT_TRUE(editorText() == typed) << "not the text before the paste";
    EXPECT_TRUE(zarn::FormatRowsTsvUtf8(form->Rows()) == typedRows) << "not the rows before the paste";

    // Backspace over most of the text, as a keyboard sends it: the key makes the deletion in a new
    // editor, and the character the key brings after it deletes nothing more.
    const HWND beforeBackspace = form->Editor();
    SendMessageW(form->Editor(), EM_SETSEL, lineLength, 3999 * lineLength);
    SendMessageW(form->Editor(), WM_KEYDOWN, VK_BACK, 0);
    SendMessageW(form->Editor(), WM_CHAR, L'\b', 0);
    EXPECT_NE(form->Editor(), beforeBackspace);
    EXPECT_EQ(editorText(), "09010000000\n09010003999\nabc");
    EXPECT_EQ(caret(), std::make_pair(lineLength, lineLength));
    // A new edit leaves nothing to redo: the replacement undone before is gone.
    Pump();
    EXPECT_FALSE(IsWindow(beforeBackspace));
    // A character from an input method at the caret: the rows follow its line.
    SendMessageW(form->Editor(), WM_IME_CHAR, L'０', 0);
    Pump();  // the control makes it a character message of its own
    EXPECT_EQ(editorText(), "09010000000\n０09010003999\nabc");
    const std::string imeRows = zarn::FormatRowsTsvUtf8(form->Rows());
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 3);
    form->RichEdit1Change();
    EXPECT_EQ(imeRows, zarn::FormatRowsTsvUtf8(form->Rows()));
}

TEST_F(WinForm, LenientReadingFromTheToolsMenuIsRememberedAndRereadsTheList)
{
    StartAndLoad();
    const auto checked = [this] {
        return (GetMenuState(form->ToolsMenu(), zarn::win::ID_N15, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    const auto readingStatus = [this] {
        wchar_t text[64] = {};
        SendMessageW(form->Status(), SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    // Off by default: full-width hyphens are not read.
    Type(L"090－1234－5678\rabc");
    EXPECT_FALSE(checked());
    EXPECT_EQ(readingStatus(), L"");
    EXPECT_EQ(Cell(0, 0), L"");

    // On: the list is read again at once; the number column keeps the line as typed.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(zarn::win::ID_N15, 0), 0);
    EXPECT_TRUE(checked());
    EXPECT_EQ(readingStatus(), L"表記ゆれ許容");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 2);
    EXPECT_EQ(Cell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    EXPECT_EQ(Cell(0, 1), L"090－1234－5678");
    EXPECT_EQ(Cell(1, 0), L"");

    // The next run starts with it on, and turning it off there is remembered too.
    form = NewForm();
    StartAndLoad();
    EXPECT_TRUE(checked());
    EXPECT_EQ(readingStatus(), L"表記ゆれ許容");
    Type(L"090－1234－5678");
    EXPECT_EQ(Cell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    form->N15Click();
    EXPECT_EQ(Cell(0, 0), L"");
    form = NewForm();
    EXPECT_FALSE(checked());
    EXPECT_EQ(form->CurrentReading(), zarn::Reading::Exact);
}

// A number typed with the input method on (full-width digits, U+2212) gets no result read exactly: its
// tip says lenient reading would resolve it, status panel 3 offers the switch with the count, and a
// click on that panel turns it on.
TEST_F(WinForm, OffersLenientReadingForRowsItWouldResolve)
{
    StartAndLoad();
    const auto panel = [this](int part) {
        wchar_t text[256] = {};
        SendMessageW(form->Status(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    Type(L"０９０−１２３４−５６７８\rabc\r090-1234-5678");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 3);
    EXPECT_EQ(Cell(0, 0), L"");
    EXPECT_EQ(panel(3), L"表記ゆれを許容すると 1 行を特定できます");
    EXPECT_EQ(panel(2), L"");
    RECT part{};
    SendMessageW(form->Status(), SB_GETRECT, 3, reinterpret_cast<LPARAM>(&part));
    EXPECT_GT(part.right - part.left, 100) << "the offer has room of its own";
    EXPECT_EQ(std::wstring(form->ResultTipText(0)), zarn::win::Utf8ToWide(zarn::window_texts::kLenientWouldResolveTip));
    EXPECT_EQ(std::wstring(form->ResultTipText(1)), zarn::win::Utf8ToWide(zarn::window_texts::kEmptyResultTip));

    NMMOUSE click{};
    click.hdr.hwndFrom = form->Status();
    click.hdr.code = NM_CLICK;
    click.dwItemSpec = 3;
    SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(form->CurrentReading(), zarn::Reading::Lenient);
    EXPECT_EQ(Cell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    EXPECT_EQ(panel(3), L"");
    EXPECT_EQ(panel(2), L"表記ゆれ許容");
}

// In a narrow window the offer keeps its whole text: the loader's panel (empty once loaded) and the
// reading's panel (empty while the reading is exact) take no room from it.
TEST_F(WinForm, NarrowWindowGivesTheOfferTheRoomOfEmptyPanels)
{
    StartAndLoad();
    Type(L"０９０−１２３４−５６７８\rabc\r090-1234-5678");
    SetWindowPos(form->Handle(), nullptr, 0, 0, 480, 320, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const auto panelText = [this](int part) {
        wchar_t text[256] = {};
        SendMessageW(form->Status(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    const auto panelWidth = [this](int part) {
        RECT rect{};
        SendMessageW(form->Status(), SB_GETRECT, part, reinterpret_cast<LPARAM>(&rect));
        return static_cast<int>(rect.right - rect.left);
    };
    const auto textWidth = [this](const std::wstring& text) {
        HDC dc = GetDC(form->Status());
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form->Status(), WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(form->Status(), dc);
        return static_cast<int>(size.cx);
    };
    const std::wstring offer = panelText(3);
    ASSERT_EQ(offer, L"表記ゆれを許容すると 1 行を特定できます");
    EXPECT_LE(panelWidth(1), 0) << "no loader's text";
    EXPECT_LE(panelWidth(2), 0) << "the reading is exact";
    // The size grip stands at the last panel's right end.
    EXPECT_GT(panelWidth(3) - GetSystemMetrics(SM_CXVSCROLL), textWidth(offer)) << "the offer is not cut";

    form->N15Click();
    const std::wstring reading = panelText(2);
    ASSERT_EQ(reading, L"表記ゆれ許容");
    EXPECT_EQ(panelText(3), L"");
    EXPECT_GT(panelWidth(2), textWidth(reading)) << "the lenient reading shows whole";
    EXPECT_GT(panelWidth(0), textWidth(panelText(0))) << "the counts have the room the offer left";
}

// A file that is mostly not text asks first, naming it; No keeps the editor as it was.
TEST_F(WinForm, FileThatIsNotTextAsksBeforeLoading)
{
    StartAndLoad();
    std::vector<std::wstring> questions;
    bool answer = false;
    form->AskToLoadNotText = [&](const std::wstring& question) {
        questions.push_back(question);
        return answer;
    };
    Type(L"typed");
    const fs::path program = fs::path(ZARN_SCRATCH_DIR) / L"program.exe";
    std::string bytes(4096, '\0');
    bytes.replace(0, 2, "MZ");
    for (std::size_t i = 64; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(i * 31);
    std::ofstream(program, std::ios::binary) << bytes;
    form->RichEditDD1Drop({program.wstring()});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], L"「" + program.wstring() + L"」\nテキストファイルではないようです。読み込みますか?");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 1);
    EXPECT_EQ(Cell(0, 1), L"typed");

    answer = true;
    form->RichEditDD1Drop({program.wstring()});
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(Cell(0, 1), L"typed");

    // The question and the load read the file once: a file that turns into a list while the question is
    // open loads as the bytes the question was about.
    Type(L"typed");
    form->AskToLoadNotText = [&](const std::wstring&) {
        std::ofstream(program, std::ios::binary) << "090-1234-5678\n";
        return true;
    };
    form->RichEditDD1Drop({program.wstring()});
    EXPECT_EQ(Cell(0, 1).substr(0, 2), L"MZ");
}

TEST_F(WinForm, SummaryPageCountsEveryRebuildAndCopiesItsTable)
{
    StartAndLoad();
    const auto summaryCell = [this](int row, int column) { return Cell(row, column, form->SummaryList()); };
    // Before any input: the two fixed rows, at nought.
    ASSERT_EQ(ListView_GetItemCount(form->SummaryList()), 2);
    EXPECT_EQ(summaryCell(0, 0), L"特定できません");
    EXPECT_EQ(summaryCell(1, 2), L"0.0%");

    Type(L"090-1234-5678\rabc\r07050012345\r090-1234-5678");
    TabCtrl_SetCurSel(form->Tabs(), 2);
    NMHDR change{form->Tabs(), 0, TCN_SELCHANGE};
    SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    EXPECT_TRUE(IsWindowVisible(form->SummaryList()));
    EXPECT_FALSE(IsWindowVisible(form->ListView()));
    ASSERT_EQ(ListView_GetItemCount(form->SummaryList()), 4);
    EXPECT_EQ(summaryCell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    EXPECT_EQ(summaryCell(0, 1), L"2");
    EXPECT_EQ(summaryCell(0, 2), L"50.0%");

    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(zarn::win::ID_N17, 0), 0);
    EXPECT_EQ(Clipboard(), L"ﾂｰｶｰｾﾙﾗｰ東京\t2\t50.0%\r\n鷹山(PHS)\t1\t25.0%\r\n結果なし\t1\t25.0%\r\n"
                           L"特定できません\t0\t0.0%\r\n");

    // Toggling the reading there keeps the summary page in front and counts the new results.
    Type(L"090－1234－5678");
    TabCtrl_SetCurSel(form->Tabs(), 2);
    SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(summaryCell(0, 0), L"結果なし");
    form->N15Click();
    EXPECT_EQ(TabCtrl_GetCurSel(form->Tabs()), 2);
    EXPECT_EQ(summaryCell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    EXPECT_EQ(summaryCell(0, 2), L"100.0%");
}

// The Tools menu's copy only while the results page is shown; its save on every page, as the tool
// button and Ctrl+S save there.
TEST_F(WinForm, ToolsMenuCopiesOnlyWhileTheResultsPageIsShownAndSavesOnEveryPage)
{
    StartAndLoad();
    TabCtrl_SetCurSel(form->Tabs(), 0);
    OpenPopup(form->ToolsMenu());
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_N5));
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_S1));
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_N3));

    TabCtrl_SetCurSel(form->Tabs(), 1);
    OpenPopup(form->ToolsMenu());
    EXPECT_FALSE(Enabled(form->ToolsMenu(), zarn::win::ID_N5));
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_S1));
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_N3));
    // The result list's popup is never disabled.
    for (UINT id : {zarn::win::ID_N1, zarn::win::ID_N4, zarn::win::ID_S2}) {
        EXPECT_TRUE(Enabled(form->ResultPopup(), id)) << id;
    }
}

TEST_F(WinForm, EditorAndInformationPopupsCopyOnlyASelection)
{
    StartAndLoad();
    Type(L"09012345678");
    SendMessageW(form->Editor(), EM_SETSEL, 3, 3);
    OpenPopup(form->EditorPopup());
    EXPECT_FALSE(Enabled(form->EditorPopup(), zarn::win::ID_N8));
    EXPECT_FALSE(Enabled(form->EditorPopup(), zarn::win::ID_N9));
    for (UINT id : {zarn::win::ID_P1, zarn::win::ID_N11, zarn::win::ID_O1}) {
        EXPECT_TRUE(Enabled(form->EditorPopup(), id)) << id;
    }
    SendMessageW(form->Editor(), EM_SETSEL, 0, 3);
    OpenPopup(form->EditorPopup());
    EXPECT_TRUE(Enabled(form->EditorPopup(), zarn::win::ID_N8));
    EXPECT_TRUE(Enabled(form->EditorPopup(), zarn::win::ID_N9));

    SendMessageW(form->Info(), EM_SETSEL, 0, 0);
    OpenPopup(form->InfoPopup());
    EXPECT_FALSE(Enabled(form->InfoPopup(), zarn::win::ID_N14));
    SendMessageW(form->Info(), EM_SETSEL, 0, 5);
    OpenPopup(form->InfoPopup());
    EXPECT_TRUE(Enabled(form->InfoPopup(), zarn::win::ID_N14));
}

TEST_F(WinForm, DropLoadsTheFirstFileEvenUnderAJapaneseNameSaysWhatItLeftAndRefusesAFolder)
{
    StartAndLoad();
    const fs::path folder = fs::path(ZARN_SCRATCH_DIR) / L"番号リスト";
    fs::create_directories(folder);
    const fs::path list = folder / L"携帯.txt";
    std::ofstream(list, std::ios::binary)
        << "09012345678\r\n\x82\x4f\x82\x58\x82\x4f\r\n";  // "０９０" in code page 932
    form->RichEditDD1Drop({list.wstring(), L"C:\\ignored.txt", L"C:\\ignored2.txt"});
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 2);
    EXPECT_EQ(Cell(1, 1), L"０９０");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"最初のファイルだけを読み込みました (ほかの 2 個のファイルは読み込んでいません)");
    messages.clear();
    form->RichEditDD1Drop({list.wstring()});
    EXPECT_TRUE(messages.empty()) << "one file: nothing to say";

    // A folder and a path where nothing is: the same words as the open dialog's for a name not found.
    form->RichEditDD1Drop({folder.wstring()});
    form->RichEditDD1Drop({(folder / L"ない.txt").wstring()});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"「" + folder.wstring() + L"」はﾌｧｲﾙではありません。");
    EXPECT_EQ(messages[1], L"「" + (folder / L"ない.txt").wstring() + L"」\nファイルが見つかりません。");
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 2) << "the editor kept its content";

    // A long list goes into the editor in pieces: a CR LF at a piece's edge is still one line end.
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "0801\r\n";  // six characters: a CR falls on every piece's edge
    std::ofstream(list, std::ios::binary) << lines;
    form->RichEditDD1Drop({list.wstring()});
    EXPECT_EQ(SendMessageW(form->Editor(), EM_GETLINECOUNT, 0, 0), 3001);
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 3000);
}

TEST_F(WinForm, SaveWritesTheListedOrderAndAFailedSaveKeepsTheOldFile)
{
    StartAndLoad();
    int asked = 0;
    form->AskSaveEncoding = [&asked](const zarn::UnmappableLines&) { return ++asked, zarn::SaveEncodingChoice::Utf8; };
    Type(L"abc\r090-1234-5678");
    form->ListView1ColumnClick(1);  // ascending by number
    const fs::path target = fs::path(ZARN_SCRATCH_DIR) / L"結果.tsv";
    form->SaveResults(target.wstring());
    EXPECT_EQ(FileBytes(target), zarn::ToCp932("ﾂｰｶｰｾﾙﾗｰ東京") + "\t090-1234-5678\r\n\tabc\r\n")
        << "code page 932, result TAB line CR LF";
    EXPECT_EQ(asked, 0) << "code page 932 holds every line: nothing to ask";

    // A target that cannot be replaced (here a folder) fails with a message naming it; what was there
    // stays, and no temporary file is left behind.
    const fs::path folder = fs::path(ZARN_SCRATCH_DIR) / L"保存先";
    fs::create_directories(folder);
    try {
        form->SaveResults(folder.wstring());
        ADD_FAILURE() << "saving over a folder succeeded";
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder.wstring() + L".zarn-tmp"));
}

// An opened spreadsheet file is written back with its results: the phone column found (an ID column
// before it), the column used said, the command there only while the list came from a .csv/.tsv file;
// without a column of numbers the window asks.
TEST_F(WinForm, AnOpenedSheetIsSavedBackWithItsResults)
{
    StartAndLoad();
    const fs::path sheet = fs::path(ZARN_SCRATCH_DIR) / L"顧客.csv";
    {
        std::ofstream out(sheet, std::ios::binary);
        out << zarn::ToCp932("ID,氏名,電話番号\r\n0000012345,\"山田, 太郎\",090-1234-5678\r\n0000012346,佐藤,abc\r\n");
    }
    OpenPopup(form->ToolsMenu());
    EXPECT_FALSE(Enabled(form->ToolsMenu(), zarn::win::ID_V1));
    form->RichEditDD1Drop({sheet.wstring()});
    Pump();
    OpenPopup(form->ToolsMenu());
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_V1));

    const fs::path target = fs::path(ZARN_SCRATCH_DIR) / L"顧客-結果.csv";
    std::wstring proposed;
    form->RunFileDialog = [&](OPENFILENAMEW& dialog, bool save) {
        EXPECT_TRUE(save);
        proposed = dialog.lpstrFile;
        lstrcpynW(dialog.lpstrFile, target.wstring().c_str(), static_cast<int>(dialog.nMaxFile));
        return true;
    };
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_V1, 0);
    EXPECT_EQ(proposed, L"顧客_事業者.csv");
    EXPECT_EQ(FileBytes(target), zarn::ToCp932("ID,氏名,電話番号,事業者\r\n0000012345,\"山田, 太郎\",090-1234-5678,"
                                               "ﾂｰｶｰｾﾙﾗｰ東京\r\n0000012346,佐藤,abc,\r\n"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"「電話番号」(3 列目) を電話番号の列として、結果の列を加えました。");

    const fs::path tsv = fs::path(ZARN_SCRATCH_DIR) / L"t.tsv";
    {
        std::ofstream out(tsv, std::ios::binary);
        out << "a\tb\nx\ty\n";
    }
    form->RichEditDD1Drop({tsv.wstring()});
    std::vector<std::wstring> asked;
    form->AskPhoneColumn = [&](const std::vector<std::wstring>& names) {
        asked = names;
        return std::optional<std::size_t>();
    };
    proposed.clear();
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_V1, 0);
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(proposed.empty()) << "cancelled: no dialog";

    const fs::path list = fs::path(ZARN_SCRATCH_DIR) / L"list.txt";
    {
        std::ofstream out(list, std::ios::binary);
        out << "09012345678\n";
    }
    form->RichEditDD1Drop({list.wstring()});
    OpenPopup(form->ToolsMenu());
    EXPECT_FALSE(Enabled(form->ToolsMenu(), zarn::win::ID_V1));
}

// A line that Shift-JIS cannot hold: the save asks, writes UTF-8 when the answer is yes, and nothing
// (an old file stays as it was) when it is no.
TEST_F(WinForm, SaveOffersUtf8OrLossyShiftJisWhenShiftJisCannotHoldALine)
{
    StartAndLoad();
    Type(L"090-1234-5678\rcaf\u00e9\rabc\rna\u00efve");
    const fs::path target = fs::path(ZARN_SCRATCH_DIR) / L"utf8.tsv";
    struct Case {
        zarn::SaveEncodingChoice answer;
        std::string bytes;
    };
    const std::string old = "the file as it was\r\n";
    // The UTF-8 file starts with a byte-order mark, which a spreadsheet needs to read it as UTF-8; the
    // Shift-JIS one has '?' where a character was.
    for (const Case& c :
         {Case{zarn::SaveEncodingChoice::Cancel, old},
          Case{zarn::SaveEncodingChoice::Utf8, "\xEF\xBB\xBFﾂｰｶｰｾﾙﾗｰ東京\t090-1234-5678\r\n\tcaf\xC3\xA9\r\n"
                                               "\tabc\r\n\tna\xC3\xAFve\r\n"},
          Case{zarn::SaveEncodingChoice::ShiftJisLossy,
               zarn::ToCp932("ﾂｰｶｰｾﾙﾗｰ東京") + "\t090-1234-5678\r\n\tcaf?\r\n\tabc\r\n\tna?ve\r\n"}}) {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << old;
        int asked = 0;
        zarn::UnmappableLines told;
        form->AskSaveEncoding = [&asked, &told, answer = c.answer](const zarn::UnmappableLines& lines) {
            told = lines;
            return ++asked, answer;
        };
        form->SaveResults(target.wstring());
        EXPECT_EQ(asked, 1) << "answer " << static_cast<int>(c.answer);
        // The question names the first line Shift-JIS cannot hold and how many there are.
        EXPECT_EQ(told.firstLine, 2u);
        EXPECT_EQ(told.firstText, "caf\xC3\xA9");
        EXPECT_EQ(told.count, 2u);
        EXPECT_EQ(FileBytes(target), c.bytes) << "answer " << static_cast<int>(c.answer);
    }
}

// The summary page carries the caution under its table; there the save command (tool button, Tools menu,
// Ctrl+S) saves the summary, says so and proposes a name that says so.
TEST_F(WinForm, SummaryPageCarriesTheCautionAndSavesTheSummary)
{
    StartAndLoad();
    Type(L"090-1234-5678\rabc\r07050012345\r090-1234-5678\rcaf\u00e9");
    const auto showPage = [this](int index) {
        TabCtrl_SetCurSel(form->Tabs(), index);
        NMHDR change{form->Tabs(), 0, TCN_SELCHANGE};
        SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    };
    const auto toolTip = [this] {
        NMTTDISPINFOW tip{};
        tip.hdr.idFrom = zarn::win::ID_TOOLBUTTON2;
        tip.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        return std::wstring(tip.lpszText != nullptr ? tip.lpszText : L"");
    };
    const auto saveItem = [this] {
        wchar_t text[256] = {};
        GetMenuStringW(form->ToolsMenu(), zarn::win::ID_S1, text, 256, MF_BYCOMMAND);
        return std::wstring(text);
    };
    std::wstring proposed;
    fs::path answer;
    form->RunFileDialog = [&proposed, &answer](OPENFILENAMEW& dialog, bool save) {
        EXPECT_TRUE(save);
        proposed = dialog.lpstrFile;
        lstrcpynW(dialog.lpstrFile, answer.wstring().c_str(), static_cast<int>(dialog.nMaxFile));
        return true;
    };
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t today[16] = {};
    swprintf(today, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);

    showPage(2);
    EXPECT_TRUE(IsWindowVisible(form->SummaryCaution()));
    EXPECT_FALSE(IsWindowVisible(form->Caution()));
    wchar_t caution[1024] = {};
    GetWindowTextW(form->SummaryCaution(), caution, 1024);
    EXPECT_EQ(std::wstring(caution), form->CautionText());
    EXPECT_EQ(std::wstring(caution).rfind(L"結果は 2005/08/24～2005/09/03", 0), 0u);
    RECT table{}, note{};
    GetWindowRect(form->SummaryList(), &table);
    GetWindowRect(form->SummaryCaution(), &note);
    EXPECT_GE(note.top, table.bottom) << "the caution stands under the table";
    EXPECT_GE(note.bottom - note.top, 2 * 12);

    EXPECT_EQ(toolTip(), L"集計をﾌｧｲﾙに保存する");
    OpenPopup(form->ToolsMenu());
    EXPECT_TRUE(Enabled(form->ToolsMenu(), zarn::win::ID_S1));
    EXPECT_FALSE(Enabled(form->ToolsMenu(), zarn::win::ID_N5));
    EXPECT_EQ(saveItem(), L"集計をﾌｧｲﾙに保存する(&S)...\tCtrl+S");

    // Code page 932 as the rows, no question: a line Shift-JIS cannot hold is only counted here.
    int asked = 0;
    form->AskSaveEncoding = [&asked](const zarn::UnmappableLines&) { return ++asked, zarn::SaveEncodingChoice::Utf8; };
    answer = fs::path(ZARN_SCRATCH_DIR) / L"集計.tsv";
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(zarn::win::ID_TOOLBUTTON2, 0), 0);
    EXPECT_EQ(proposed, std::wstring(today) + L"_集計.tsv");
    EXPECT_EQ(FileBytes(answer), zarn::ToCp932("ﾂｰｶｰｾﾙﾗｰ東京\t2\t40.0%\r\n結果なし\t2\t40.0%\r\n鷹山(PHS)\t1\t20.0%\r\n"
                                               "特定できません\t0\t0.0%\r\n"));
    EXPECT_EQ(asked, 0);

    // Ctrl+S with the focus on the summary table: the same command.
    answer = fs::path(ZARN_SCRATCH_DIR) / L"by-key.tsv";
    fs::remove(answer);
    SetFocus(form->SummaryList());
    MSG key{form->SummaryList(), WM_KEYDOWN, 'S', 0, 0, {}};
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    EXPECT_TRUE(form->TranslateShortcut(key));
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(fs::exists(answer));

    // Back on the results page: the rows, said so.
    showPage(0);
    EXPECT_TRUE(IsWindowVisible(form->Caution()));
    EXPECT_FALSE(IsWindowVisible(form->SummaryCaution()));
    EXPECT_EQ(toolTip(), L"結果をﾌｧｲﾙに保存する");
    EXPECT_EQ(saveItem(), L"結果をﾌｧｲﾙに保存する(&S)...\tCtrl+S");
    answer = fs::path(ZARN_SCRATCH_DIR) / L"rows.tsv";
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(zarn::win::ID_TOOLBUTTON2, 0), 0);
    EXPECT_EQ(proposed, std::wstring(today) + L".tsv");
    EXPECT_EQ(asked, 1);
}

// A plug-in that fails (a negative row count, after a good one) costs itself alone: it is named in a box
// with the warning icon, nothing stays raised or shown, and the window goes on with what was read. A
// reload once the good plug-in is gone, where the bad one fails again, still builds the list against what
// was read, says in the status bar what it read, and the information page lists the plug-in that failed.
TEST_F(WinForm, PluginThatFailsCostsItselfAloneAlsoOnAReload)
{
    const fs::path plugins =
        FormOverPlugins("broken_plugins", {{"mixed/a_first.dll", "a_first.dll"}, {"negative/neg.dll", "z_neg.dll"}});
    const auto panel1 = [this] { return StatusPanel(*form, 1); };

    StartAndLoad();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(L"z_neg.dll」の読み込みに失敗しました: 件数が負の値です: -1"), std::wstring::npos)
        << zarn::win::WideToUtf8(warnings[0]);
    EXPECT_FALSE(IsWindowVisible(form->Progress()));
    EXPECT_EQ(panel1(), L"") << "no load is running any more";
    // What the good plug-in gave is in use, and the caution says so.
    EXPECT_EQ(form->CautionText().rfind(L"結果は 2005/09/03", 0), 0u) << zarn::win::WideToUtf8(form->CautionText());
    Type(L"090-1234-5678");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 1);
    EXPECT_EQ(Cell(0, 0), L"FIRST");

    fs::remove(plugins / "a_first.dll");
    form->N3Click();
    ASSERT_EQ(warnings.size(), 2u);
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 1);
    EXPECT_EQ(Cell(0, 0), L"") << "the rows follow what the reload read";
    EXPECT_EQ(panel1(), L"  電話番号辞書 0 個を読み込み、1 個は読み込めませんでした");
    const std::string page = InfoPage();
    const std::size_t heading = page.find("\n\n[読み込めなかった電話番号辞書]\n");
    ASSERT_NE(heading, std::string::npos) << page;
    EXPECT_NE(page.find("z_neg.dll\n  件数が負の値です: -1", heading), std::string::npos) << page;
    // The next edit takes the word away again.
    Type(L"080");
    EXPECT_EQ(panel1(), L"");
    EXPECT_TRUE(messages.empty());
    form.reset();
    fs::remove_all(plugins);
}

// Stopping a load from its progress panel, with a plug-in that trickles rows for ever after a sound one.
// Another thread plays the user: once the button shows, it gives input and presses the button (or Esc,
// or closes the window). During the load only the button's input and painting are handled: typing is
// dropped, a menu command waits until the load has ended.
TEST_F(WinForm, LoadIsStoppedFromItsProgressPanel)
{
    const fs::path plugins = FormOverPlugins(
        "trickle_plugins", {{"mixed/a_first.dll", "a_first.dll"}, {"trickle/trickle.dll", "b_trickle.dll"}});
    const auto panel1 = [this] { return StatusPanel(*form, 1); };
    const auto infoPage = [this] { return InfoPage(); };
    const HWND cancel = form->CancelButton();
    const HWND window = form->Handle();
    const HWND editor = form->Editor();
    // Waits for the button, then does what the user does; false when the button never showed.
    const auto whenShown = [cancel](std::function<void()> act) {
        return std::thread([cancel, act = std::move(act)] {
            for (int waited = 0; waited < 2000 && !IsWindowVisible(cancel); ++waited)
                Sleep(10);
            act();
        });
    };
    const auto lenient = [this] {
        return (GetMenuState(form->ToolsMenu(), zarn::win::ID_N15, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    const std::string cancelled = "電話番号辞書の読み込みを中止しました";

    // The first load: typing, a menu command, then a click on the button.
    const std::wstring before = [&] {
        std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(editor)) + 1);
        GetWindowTextW(editor, text.data(), static_cast<int>(text.size()));
        return std::wstring(text.data());
    }();
    bool shown = false;
    bool lenientDuring = true;
    ULONGLONG clicked = 0;
    std::thread user = whenShown([&] {
        shown = IsWindowVisible(cancel) != FALSE;
        PostMessageW(editor, WM_CHAR, L'7', 0);
        PostMessageW(window, WM_COMMAND, zarn::win::ID_N15, 0);
        Sleep(300);  // the load pumps three times meanwhile
        lenientDuring = (GetMenuState(form->ToolsMenu(), zarn::win::ID_N15, MF_BYCOMMAND) & MF_CHECKED) != 0;
        clicked = GetTickCount64();
        // A click as the mouse gives it: pressed and let go inside the button.
        PostMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(cancel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    });
    form->Show(SW_SHOWNORMAL);
    // Only the first load's message, then the button: the rest stays queued for the loop below.
    MSG msg;
    while (!PeekMessageW(&msg, window, zarn::win::WM_LOADDICTIONARIES, zarn::win::WM_LOADDICTIONARIES, PM_REMOVE))
        Pump();
    DispatchMessageW(&msg);
    const ULONGLONG ended = GetTickCount64();
    user.join();
    ASSERT_TRUE(shown) << "the cancel button did not show during the load";
    EXPECT_LT(ended - clicked, 5000u) << "the load went on after the click";
    EXPECT_TRUE(form->LoadCancelled());
    EXPECT_FALSE(lenientDuring) << "a menu command ran in the middle of the load";
    EXPECT_FALSE(IsWindowVisible(cancel));
    EXPECT_FALSE(IsWindowVisible(form->Progress()));
    EXPECT_EQ(panel1(), L"  " + zarn::win::Utf8ToWide(cancelled));
    const std::string page = infoPage();
    EXPECT_NE(page.find("\n" + cancelled + "\n"), std::string::npos) << page;
    Pump();
    EXPECT_TRUE(lenient()) << "the menu command waits until the load has ended, and then runs";
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(editor)) + 1);
    GetWindowTextW(editor, text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(std::wstring(text.data()), before) << "typing during the load was dropped";
    // The data set read before the stop is in use.
    Type(L"090-1234-5678");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 1);
    EXPECT_EQ(Cell(0, 0), L"FIRST");

    // A reload without it, stopped by Esc: the list follows what is left.
    fs::remove(plugins / "a_first.dll");
    user = whenShown([&] { PostMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0); });
    form->N3Click();
    user.join();
    EXPECT_TRUE(form->LoadCancelled());
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 1);
    EXPECT_EQ(Cell(0, 0), L"") << "nothing of the old dictionary's results stays";
    EXPECT_EQ(panel1(), L"  " + zarn::win::Utf8ToWide(cancelled));

    // Closing the window during a load stops the load; the window stays.
    user = whenShown([&] { PostMessageW(window, WM_CLOSE, 0, 0); });
    form->N3Click();
    user.join();
    Pump();
    EXPECT_TRUE(form->LoadCancelled());
    EXPECT_TRUE(IsWindow(window));

    // Without the endless plug-in the reload reads normally again.
    fs::remove(plugins / "b_trickle.dll");
    form->N3Click();
    EXPECT_FALSE(form->LoadCancelled());
    EXPECT_EQ(panel1(), L"  電話番号辞書 0 個を読み込みました");
    EXPECT_EQ(infoPage().find(cancelled), std::string::npos);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(warnings.empty());
    form.reset();
    fs::remove_all(plugins);
}

// The status bar's counts stand whole in panel 0, the progress bar only while loading; the note under the
// list has two lines and its whole text as a tool-tip; the result cells explain themselves.
TEST_F(WinForm, CountsNoteAndResultCellsCanBeReadWhole)
{
    StartAndLoad();
    EXPECT_FALSE(IsWindowVisible(form->Progress()));
    Type(L"090-1234-5678\r070-1234-5678\r090\rabc\r0801234567");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 5);

    wchar_t status[256] = {};
    SendMessageW(form->Status(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
    ASSERT_EQ(std::wstring(status), form->CountsText());
    RECT panel{};
    SendMessageW(form->Status(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel));
    HDC dc = GetDC(form->Status());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form->Status(), WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(dc, status, static_cast<int>(wcslen(status)), &text);
    SelectObject(dc, old);
    ReleaseDC(form->Status(), dc);
    EXPECT_GT(panel.right - panel.left, text.cx) << "the counts are not cut";

    // The note: two lines of the window's font, and its whole text in the tool-tip.
    RECT note{};
    GetClientRect(form->Caution(), &note);
    EXPECT_GE(note.bottom - note.top, 2 * 12);
    NMTTDISPINFOW tip{};
    tip.hdr.hwndFrom = nullptr;
    tip.hdr.idFrom = reinterpret_cast<UINT_PTR>(form->Caution());
    tip.hdr.code = TTN_GETDISPINFOW;
    tip.uFlags = TTF_IDISHWND;
    SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_EQ(std::wstring(tip.lpszText), form->CautionText());

    // The result cells' tips, for the cell under the mouse: the Qt window's texts for an empty result,
    // 特定できません and a carrier; none beside the result column.
    ShowWindow(form->Handle(), SW_SHOWNORMAL);
    const auto cellTip = [this](int row, int column) {
        RECT cell{};
        ListView_GetSubItemRect(form->ListView(), row, column, LVIR_BOUNDS, &cell);
        POINT at{cell.left + 5, (cell.top + cell.bottom) / 2};
        ClientToScreen(form->ListView(), &at);
        SetCursorPos(at.x, at.y);
        NMTTDISPINFOW query{};
        query.hdr.idFrom = reinterpret_cast<UINT_PTR>(form->ListView());
        query.hdr.code = TTN_GETDISPINFOW;
        query.uFlags = TTF_IDISHWND;
        SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&query));
        return query.lpszText != nullptr ? std::wstring(query.lpszText) : L"(none)";
    };
    ASSERT_EQ(Cell(1, 0), L"");
    ASSERT_EQ(Cell(2, 0), L"特定できません");
    // A block designated after 2005: the 2020 set names its holder; a carrier's tip names the 2020 holder.
    EXPECT_EQ(cellTip(1, 0).rfind(L"結果が空欄: この番号帯は使用中の辞書 2005年 (PHS・090・080) にはありません", 0),
              0u);
    EXPECT_NE(cellTip(1, 0).find(L"の辞書では「ソフトバンク」"), std::wstring::npos);
    EXPECT_EQ(cellTip(3, 0), zarn::win::Utf8ToWide(zarn::window_texts::kEmptyResultTip));
    EXPECT_EQ(cellTip(2, 0), zarn::win::Utf8ToWide(zarn::window_texts::kUnidentifiedTip));
    EXPECT_EQ(cellTip(1, 1), L"");
    EXPECT_EQ(cellTip(0, 0).rfind(zarn::win::Utf8ToWide(zarn::window_texts::kCarrierTip), 0), 0u);
    EXPECT_NE(cellTip(0, 0).find(L"の辞書では、この番号帯は「ＫＤＤＩ」"), std::wstring::npos);
}

// The first click into the untouched placeholder selects it whole, also the click that activates the
// window or brings the focus back; later clicks, and any click once the text changed, place the caret.
TEST_F(WinForm, FirstClickIntoThePlaceholderSelectsItWhole)
{
    StartAndLoad();
    const auto click = [this] {
        SendMessageW(form->Editor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 5));
        SendMessageW(form->Editor(), WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    };
    const auto selection = [this] {
        CHARRANGE range{};
        SendMessageW(form->Editor(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return std::pair<LONG, LONG>{range.cpMin, range.cpMax};
    };
    const LONG whole = static_cast<LONG>(std::wstring(L"<電話番号を入力してください>").size());
    // The focus elsewhere (as in a window not yet active): the click selects and gives the focus.
    SetFocus(form->ListView());
    SendMessageW(form->Editor(), EM_SETSEL, 3, 3);
    click();
    EXPECT_EQ(GetFocus(), form->Editor());
    EXPECT_EQ(selection(), std::make_pair(0L, whole));
    // Also the first click while the editor has the focus from the start.
    SendMessageW(form->Editor(), EM_SETSEL, 3, 3);
    auto fresh = NewForm();
    fresh->Show(SW_SHOWNORMAL);
    SendMessageW(fresh->Editor(), EM_SETSEL, 3, 3);
    SendMessageW(fresh->Editor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 5));
    SendMessageW(fresh->Editor(), WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    CHARRANGE range{};
    SendMessageW(fresh->Editor(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.cpMin, 0);
    EXPECT_EQ(range.cpMax, whole);
    fresh.reset();
    // The focus back: the first click selects, a second one while the editor kept the focus is an
    // ordinary click.
    SetFocus(form->Editor());
    SendMessageW(form->Editor(), EM_SETSEL, 3, 3);
    click();
    EXPECT_EQ(selection(), std::make_pair(0L, whole));
    click();
    EXPECT_NE(selection(), std::make_pair(0L, whole));
    // Focus back by the keyboard selects it whole too; the number typed then replaces it.
    SetFocus(form->ListView());
    SetFocus(form->Editor());
    EXPECT_EQ(selection(), std::make_pair(0L, whole));
    for (const wchar_t c : std::wstring(L"09012345678"))
        SendMessageW(form->Editor(), WM_CHAR, c, 0);
    EXPECT_EQ(zarn::win::WindowText(form->Editor()), L"09012345678");
    EXPECT_FALSE(form->PlaceholderArmed());
    // Once changed, nothing is selected for the user any more.
    SetFocus(form->ListView());
    SendMessageW(form->Editor(), EM_SETSEL, 2, 2);
    click();
    EXPECT_NE(selection(), std::make_pair(0L, 11L));
}

// Text handed to the rich edit: CR LF, LF and a lone CR each end a line (CR CR LF is a line and a blank
// line), a NUL becomes U+FFFD with one message naming the file, and UTF-16 without a mark is read as such.
TEST_F(WinForm, LineEndsNulsAndUnmarkedUtf16AreReadAsTheSharedRuleSays)
{
    using namespace std::string_literals;
    StartAndLoad();
    const fs::path list = fs::path(ZARN_SCRATCH_DIR) / L"改行.txt";
    const struct {
        std::string bytes;
        int rows;
    } cases[] = {
        {"090-1234-5678\r\r\n0801234567\r\n", 3},
        {"a\r\r\nb\r\r\r\nc\n\r\nd", 8},
        {"a\nb\rc\r\nd\n\ne", 6},
    };
    for (const auto& c : cases) {
        std::ofstream(list, std::ios::binary) << c.bytes;
        form->RichEditDD1Drop({list.wstring()});
        EXPECT_EQ(ListView_GetItemCount(form->ListView()), c.rows) << c.bytes;
    }
    EXPECT_TRUE(messages.empty());
    // Typed or pasted text follows the same rule.
    Type(L"090-1234-5678\r\r\n0801234567");
    EXPECT_EQ(ListView_GetItemCount(form->ListView()), 3);

    // NULs: every line kept, each NUL shown as U+FFFD, the user told once.
    std::ofstream(list, std::ios::binary) << "\0"
                                             "090-1234-5678\r\n08012\0"
                                             "34567\r\nabc\0\r\n"s;
    form->RichEditDD1Drop({list.wstring()});
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 3);
    EXPECT_EQ(Cell(0, 1), L"\uFFFD090-1234-5678");
    EXPECT_EQ(Cell(1, 1), L"08012\uFFFD34567");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"「" + list.wstring() + L"」の NUL 文字 3 個を置き換えました");

    // UTF-16LE without a byte-order mark.
    std::ofstream(list, std::ios::binary) << "0\0009\0000\0-\0001\0002\0003\0004\0-\0005\0006\0007\0008\0\r\0\n\0a\0"s;
    form->RichEditDD1Drop({list.wstring()});
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 2);
    EXPECT_EQ(Cell(0, 1), L"090-1234-5678");
    EXPECT_EQ(Cell(0, 0), L"ﾂｰｶｰｾﾙﾗｰ東京");
    EXPECT_EQ(messages.size(), 1u);
}

// The summary's counts and shares stand right-aligned (the share drawn with its bar); every menu item is
// drawn in the window's font and keeps its caption, which the access keys go by.
TEST_F(WinForm, SummaryNumbersRightAlignedAndMenusDrawnInTheWindowFont)
{
    StartAndLoad();
    for (const int column : {1, 2}) {
        LVCOLUMNW info{};
        info.mask = LVCF_FMT;
        SendMessageW(form->SummaryList(), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT) << column;
    }
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = form->SummaryList();
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), CDRF_NOTIFYITEMDRAW);

    for (HMENU menu : {form->MainMenu(), GetSubMenu(form->MainMenu(), 0), form->ToolsMenu(), form->ResultPopup(),
                       form->EditorPopup(), form->InfoPopup(), form->SummaryPopup()}) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[256] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_DATA;
            info.dwTypeData = caption;
            info.cch = 256;
            ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
            if ((info.fType & MFT_SEPARATOR) != 0)
                continue;
            EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u) << i;
            EXPECT_NE(caption[0], L'\0') << i;
            MEASUREITEMSTRUCT measure{};
            measure.CtlType = ODT_MENU;
            measure.itemData = info.dwItemData;
            EXPECT_TRUE(SendMessageW(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
            EXPECT_GT(measure.itemWidth, 8u);
            EXPECT_GE(measure.itemHeight, 12u);
        }
    }
    wchar_t file[64] = {};
    MENUITEMINFOW bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = MIIM_STRING;
    bar.dwTypeData = file;
    bar.cch = 64;
    GetMenuItemInfoW(form->MainMenu(), 0, TRUE, &bar);
    EXPECT_STREQ(file, L"ﾌｧｲﾙ(&F)");
}

// Where the window opens, how it divides its width, its smallest size, its font and its counts.
TEST_F(WinForm, OpensWhollyOnTheMonitorUnderTheMouse)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    const POINT corners[] = {{work.left, work.top},
                             {work.right - 1, work.top},
                             {work.left, work.bottom - 1},
                             {work.right - 1, work.bottom - 1},
                             {(work.left + work.right) / 2, work.bottom - 1},
                             {(work.left + work.right) / 2, (work.top + work.bottom) / 2}};
    for (const POINT& at : corners) {
        form = NewForm();
        SetCursorPos(at.x, at.y);
        form->Show(SW_SHOWNORMAL);
        RECT frame{};
        GetWindowRect(form->Handle(), &frame);
        EXPECT_GE(frame.left, work.left) << at.x << "," << at.y;
        EXPECT_GE(frame.top, work.top) << at.x << "," << at.y;
        EXPECT_LE(frame.right, work.right) << at.x << "," << at.y;
        EXPECT_LE(frame.bottom, work.bottom) << at.x << "," << at.y;
        // In the middle, where it fits, 35 left of and 15 above the pointer.
        if (&at == &corners[5]) {
            EXPECT_EQ(frame.left, at.x - 35);
            EXPECT_EQ(frame.top, at.y - 15);
        }
    }
}

TEST_F(WinForm, SmallestSizeShowsRowsAndTheEditorKeepsItsRememberedShare)
{
    StartAndLoad();
    std::wstring lines;
    for (int i = 0; i < 1234; ++i)
        lines += L"090-1234-5678\r";
    Type(lines);
    // The summary's counts are grouped by thousands, as the status bar's.
    EXPECT_EQ(Cell(0, 1, form->SummaryList()), L"1,234");

    SetWindowPos(form->Handle(), nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT frame{};
    GetWindowRect(form->Handle(), &frame);
    EXPECT_GT(frame.bottom - frame.top, 220);
    EXPECT_GE(ListView_GetCountPerPage(form->ListView()), 3);

    // A wider window: the editor wider in proportion.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 672, 292, SWP_NOMOVE | SWP_NOZORDER);
    RECT editor{};
    GetWindowRect(form->Editor(), &editor);
    EXPECT_EQ(editor.right - editor.left, 187);
    RECT client{};
    GetClientRect(form->Handle(), &client);
    const LONG first = client.right;
    SetWindowPos(form->Handle(), nullptr, 0, 0, 1000, 292, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(form->Handle(), &client);
    ASSERT_GT(client.right, first + 200);
    GetWindowRect(form->Editor(), &editor);
    EXPECT_NEAR(editor.right - editor.left, 187.0 * (client.right - 3) / (first - 3), 1.0);

    // The splitter dragged to 300 pixels, and the next run opens with the same share.
    GetClientRect(form->Handle(), &client);
    SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(editor.right - editor.left + 1, 100));
    SendMessageW(form->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 100));
    SendMessageW(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    GetWindowRect(form->Editor(), &editor);
    EXPECT_EQ(editor.right - editor.left, 300);
    const double share = 300.0 / (client.right - 3);
    form = NewForm();
    GetClientRect(form->Handle(), &client);
    GetWindowRect(form->Editor(), &editor);
    EXPECT_NEAR(editor.right - editor.left, share * (client.right - 3), 1.5);
}

TEST_F(WinForm, TheWindowFontIsNinePointsAtTheScreensResolution)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(form->Status(), WM_GETFONT, 0, 0));
    LOGFONTW info{};
    ASSERT_TRUE(GetObjectW(font, sizeof info, &info));
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(info.lfHeight, -MulDiv(9, dpi, 72));
}

// zarn_tel.exe carries the application icon in every size.
TEST_F(WinForm, TheProgramCarriesItsIconInEverySize)
{
    HMODULE program = LoadLibraryExW(ZARN_TEL_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(program, L"MAINICON", IMAGE_ICON, size, size, 0));
        EXPECT_NE(icon, nullptr) << size;
        ICONINFO info{};
        if (icon != nullptr && GetIconInfo(icon, &info)) {
            BITMAP bitmap{};
            GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
            EXPECT_EQ(bitmap.bmWidth, size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        if (icon != nullptr)
            DestroyIcon(icon);
    }
    FreeLibrary(program);
}

// Nothing lost on open, input that reaches the editor from the lists, and the keys both windows share:
// keys go through the window's message loop as the keyboard sends them, with the modifier keys' state set.
class WinFormKeys : public WinForm {
protected:
    void Press(WPARAM key, bool control, bool shift = false)
    {
        BYTE keys[256] = {};
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        Pump();
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    std::string EditorText()
    {
        std::vector<wchar_t> chars(static_cast<std::size_t>(GetWindowTextLengthW(form->Editor())) + 1);
        GetWindowTextW(form->Editor(), chars.data(), static_cast<int>(chars.size()));
        return zarn::win::EditorTextToUtf8(chars.data());
    }

    static fs::path ListFile()
    {
        const fs::path list = fs::path(ZARN_SCRATCH_DIR) / L"keys-list.txt";
        std::ofstream(list, std::ios::binary) << "abc\r\n09012045678\r\n";
        return list;
    }

    // A drop of path on control, as the shell sends it.
    static void DropOn(HWND control, const fs::path& path)
    {
        const std::wstring files = path.wstring() + L'\0' + L'\0';
        HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + files.size() * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(drop + 1, files.data(), files.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        SendMessageW(control, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

    static void SetClipboard(const std::wstring& text)
    {
        OpenClipboard(nullptr);
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
};

TEST_F(WinFormKeys, OpeningIsOneUndoStepAndBothRedoKeysRedo)
{
    StartAndLoad();
    SetFocus(form->Editor());
    Type(L"09012045678");
    const std::string opened = "abc\n09012045678\n";
    struct Open {
        const char* how;
        std::function<void()> open;
    };
    const Open opens[] = {
        {"open command",
         [this] {
             form->RunFileDialog = [](OPENFILENAMEW& dialog, bool) {
                 const std::wstring path = ListFile().wstring();
                 std::memcpy(dialog.lpstrFile, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
                 return true;
             };
             SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N7, 0);
         }},
        {"drop on the editor", [this] { DropOn(form->Editor(), ListFile()); }},
        {"drop on the result list", [this] { DropOn(form->ListView(), ListFile()); }},
        {"drop on the summary list", [this] { DropOn(form->SummaryList(), ListFile()); }},
    };
    for (const Open& o : opens) {
        o.open();
        Pump();
        ASSERT_EQ(EditorText(), opened) << o.how;
        ASSERT_EQ(ListView_GetItemCount(form->ListView()), 2) << o.how;
        EXPECT_EQ(Cell(1, 0), L"ﾂｰｶｰｾﾙﾗｰ東京") << o.how;
        // Ctrl+Z brings the typed text back, with its row; both redo keys open the file's text again.
        SetFocus(form->Editor());
        Press('Z', true);
        EXPECT_EQ(EditorText(), "09012045678") << o.how;
        EXPECT_EQ(ListView_GetItemCount(form->ListView()), 1) << o.how;
        Press('Y', true);
        EXPECT_EQ(EditorText(), opened) << o.how;
        Press('Z', true);
        Press('Z', true, true);
        EXPECT_EQ(EditorText(), opened) << o.how;
        EXPECT_EQ(ListView_GetItemCount(form->ListView()), 2) << o.how;
        Press('Z', true);
        ASSERT_EQ(EditorText(), "09012045678") << o.how;
    }
    EXPECT_TRUE(messages.empty());

    // The rich edit's own undo and redo of a small edit answer to both redo keys too.
    Type(L"0801");
    Press('Z', true);
    EXPECT_EQ(EditorText(), "09012045678");
    Press('Z', true, true);
    EXPECT_EQ(EditorText(), "0801");
    Press('Z', true);
    Press('Y', true);
    EXPECT_EQ(EditorText(), "0801");
    EXPECT_EQ(Cell(0, 1), L"0801");
}

TEST_F(WinFormKeys, PasteKeyInAListPastesIntoTheEditor)
{
    StartAndLoad();
    struct Case {
        const char* what;
        bool summary;
        bool shiftInsert;
        std::wstring pasted;
    };
    // The first paste replaces the untouched placeholder, the others the editor's selection (all of it).
    const Case cases[] = {{"result list, Ctrl+V", false, false, L"09012045678"},
                          {"summary list, Ctrl+V", true, false, L"abc"},
                          {"result list, Shift+Insert", false, true, L"0120"}};
    for (const Case& c : cases) {
        SetClipboard(c.pasted);
        SetFocus(form->Editor());
        if (c.summary)
            Press(VK_PRIOR, true);  // round to the summary page
        if (&c != &cases[0])
            SendMessageW(form->Editor(), EM_SETSEL, 0, -1);
        const HWND list = c.summary ? form->SummaryList() : form->ListView();
        SetFocus(list);
        if (c.shiftInsert)
            Press(VK_INSERT, false, true);
        else
            Press('V', true);
        EXPECT_EQ(GetFocus(), form->Editor()) << c.what;
        EXPECT_TRUE(zarn::win::Utf8ToWide(EditorText()) == c.pasted) << c.what;
        EXPECT_TRUE(Cell(0, 1) == c.pasted) << c.what;
        if (c.summary)
            Press(VK_NEXT, true);  // back to the results page
    }
    EXPECT_EQ(Cell(0, 0), L"");  // "0120": no carrier, the row followed the paste
}

// A paste replaces the selection only, by every route the user has; with nothing selected it goes in at
// the caret, and the rows follow. (Wine's rich edit in plain-text mode pastes over the whole text.)
TEST_F(WinFormKeys, PasteReplacesOnlyTheSelectionByEveryRoute)
{
    StartAndLoad();
    struct Route {
        const char* how;
        std::function<void()> paste;
    };
    const Route routes[] = {
        {"WM_PASTE", [this] { SendMessageW(form->Editor(), WM_PASTE, 0, 0); }},
        {"Ctrl+V", [this] { Press('V', true); }},
        {"Shift+Insert", [this] { Press(VK_INSERT, false, true); }},
        {"popup", [this] { SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_P1, 0); }},
    };
    struct Case {
        LONG from, to;
        std::wstring pasted;
        std::string expected;
    };
    // The editor holds "090\r0120"; the clipboard text goes over the first line's caret or selection.
    const Case cases[] = {
        {3, 3, L"1", "0901\n0120"},
        {1, 1, L"1", "0190\n0120"},
        {1, 2, L"1", "010\n0120"},
        {3, 3, L"1\r\n080", "0901\n080\n0120"},
        {1, 1, L"1\n080", "01\n08090\n0120"},
        {1, 2, L"1\r\n080\r\n", "01\n080\n0\n0120"},
    };
    for (const Route& r : routes) {
        for (const Case& c : cases) {
            const std::string what =
                std::string(r.how) + " at " + std::to_string(c.from) + "-" + std::to_string(c.to) + ": " + c.expected;
            Type(L"090\r0120");
            SetFocus(form->Editor());
            SendMessageW(form->Editor(), EM_SETSEL, c.from, c.to);
            SetClipboard(c.pasted);
            r.paste();
            Pump();
            EXPECT_EQ(EditorText(), c.expected) << what;
            const std::string rows = zarn::FormatRowsTsvUtf8(form->Rows());
            form->RichEdit1Change();
            EXPECT_EQ(rows, zarn::FormatRowsTsvUtf8(form->Rows())) << what;
            // The paste is one undo step.
            Press('Z', true);
            EXPECT_EQ(EditorText(), "090\n0120") << what;
        }
    }
}

TEST_F(WinFormKeys, PageKeysSwitchPagesFromAnywhere)
{
    StartAndLoad();
    Type(L"09012045678");
    for (HWND from : {form->Editor(), form->Tabs(), form->ListView()}) {
        // Each round starts and ends on the results page.
        ASSERT_EQ(TabCtrl_GetCurSel(form->Tabs()), 0);
        SetFocus(from);
        struct Step {
            WPARAM key;
            bool shift;
            int page;
        };
        const Step steps[] = {{VK_TAB, false, 1},   {VK_NEXT, false, 2},  {VK_TAB, true, 1},
                              {VK_PRIOR, false, 0}, {VK_PRIOR, false, 2}, {VK_NEXT, false, 0}};
        for (const Step& step : steps) {
            Press(step.key, true, step.shift);
            EXPECT_EQ(TabCtrl_GetCurSel(form->Tabs()), step.page);
            EXPECT_EQ(IsWindowVisible(form->ListView()) != FALSE, step.page == 0);
            EXPECT_EQ(IsWindowVisible(form->Info()) != FALSE, step.page == 1);
            EXPECT_EQ(IsWindowVisible(form->SummaryList()) != FALSE, step.page == 2);
        }
        // The focus stays where it was, but on the contents of a page that went: then on the tabs.
        EXPECT_EQ(GetFocus(), from == form->ListView() ? form->Tabs() : from);
        EXPECT_EQ(EditorText(), "09012045678");
    }
}

// The placeholder, selected whole, is wider than the editor: typed over, the digits show from the left edge.
TEST_F(WinFormKeys, TheFirstDigitShowsAfterTypingOverThePlaceholder)
{
    StartAndLoad();
    SetFocus(form->Editor());
    ASSERT_TRUE(zarn::win::HasSelection(form->Editor()));
    for (const wchar_t c : std::wstring(L"0901"))
        SendMessageW(form->Editor(), WM_CHAR, c, 1);
    Pump();
    EXPECT_EQ(EditorText(), "0901");
    POINT scrolled{-1, -1};
    SendMessageW(form->Editor(), EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled));
    EXPECT_EQ(scrolled.x, 0);
}

TEST_F(WinFormKeys, ResultPopupSortsAsAHeaderClick)
{
    StartAndLoad();
    Type(L"abc\r09012045678\r0120");
    const auto caption = [this](UINT id) {
        wchar_t text[128] = {};
        GetMenuStringW(form->ResultPopup(), id, text, 128, MF_BYCOMMAND);
        return std::wstring(text);
    };
    EXPECT_EQ(caption(zarn::win::ID_N18).substr(0, 7), L"結果で並び替え");
    EXPECT_EQ(caption(zarn::win::ID_N19).substr(0, 9), L"電話番号で並び替え");
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N19, 0);
    EXPECT_EQ(form->CurrentSort().column, 1);
    EXPECT_EQ(Cell(0, 1), L"0120");
    EXPECT_EQ(Cell(2, 1), L"abc");
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N19, 0);  // again: the other way round
    EXPECT_EQ(Cell(0, 1), L"abc");
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N18, 0);
    EXPECT_EQ(form->CurrentSort().column, 0);
}

}  // namespace

// --- data sets -----------------------------------------------------------------------------------------

namespace {

std::wstring MenuText(HMENU menu, int position)
{
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return text;
}

bool MenuChecked(HMENU menu, int position)
{
    return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED) != 0;
}

}  // namespace

// ﾂｰﾙ → 電話番号辞書: one radio item per set, the default first; a choice reads that set and is there at
// the next start.
TEST_F(WinForm, DataSetSubmenuChoosesTheSetAndTheChoiceSurvivesARestart)
{
    StartAndLoad();
    HMENU sets = form->DataSetMenu();
    ASSERT_NE(sets, nullptr);
    const int last = GetMenuItemCount(form->ToolsMenu()) - 1;
    EXPECT_EQ(GetSubMenu(form->ToolsMenu(), last), sets);
    EXPECT_EQ(MenuText(form->ToolsMenu(), last), L"電話番号辞書(&D)");
    ASSERT_EQ(GetMenuItemCount(sets), 2);
    EXPECT_EQ(MenuText(sets, 0), L"2005年 (PHS・090・080)(&1)");
    EXPECT_EQ(MenuText(sets, 1), L"2020年5月28日 (070・080・090)(&2)");
    EXPECT_TRUE(MenuChecked(sets, 0));
    EXPECT_FALSE(MenuChecked(sets, 1));
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(zarn::win::ID_DATASET_FIRST + 1, 0), 0);
    Pump();
    EXPECT_TRUE(MenuChecked(form->DataSetMenu(), 1));
    EXPECT_NE(form->CautionText().find(L"2020/05/28"), std::wstring::npos) << form->CautionText();

    form = NewForm();
    form->ShowMessage = [this](const std::wstring& text) { messages.push_back(text); };
    StartAndLoad();
    EXPECT_TRUE(MenuChecked(form->DataSetMenu(), 1));
    EXPECT_TRUE(messages.empty());
}

// Every block of the 2020 table gets its holder in this window too; 070-900 gets nothing and its tip
// names the set's date; a landline, an IP phone and a free phone each say what they are.
TEST_F(WinForm, The2020SetResolvesEveryBlockOfItsTable)
{
    form->Session().ChooseDataSet("2020");
    StartAndLoad();
    std::ifstream table(ZARN_TABLE_2020);
    std::wstring text;
    std::vector<std::wstring> holders;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        const std::size_t tab = line.find('\t');
        text += zarn::win::Utf8ToWide(line.substr(0, tab)) + L"1234\r";
        holders.push_back(zarn::win::Utf8ToWide(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1)));
    }
    ASSERT_EQ(holders.size(), 2479u);
    Type(text + L"070-9001-2345\r03-1234-5678\r050-1234-5678\r0120-123-456");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 2483);
    for (std::size_t row = 0; row < holders.size(); ++row)
        ASSERT_EQ(Cell(static_cast<int>(row), 0), holders[row]) << row;
    EXPECT_EQ(Cell(2479, 0), L"");
    const std::wstring newer = form->ResultTipText(2479);
    EXPECT_NE(newer.find(L"2020年5月28日"), std::wstring::npos) << zarn::win::WideToUtf8(newer);
    EXPECT_NE(form->ResultTipText(2480).find(L"固定電話の番号です"), std::wstring::npos);
    EXPECT_NE(form->ResultTipText(2481).find(L"IP 電話"), std::wstring::npos);
    EXPECT_NE(form->ResultTipText(2482).find(L"着信課金"), std::wstring::npos);
}

// With the default set, status panel 4 offers the 2020 set for the rows it would resolve; a click there
// switches, and the offer is gone.
TEST_F(WinForm, OffersTheOtherDataSetAndSwitchesWithOneClick)
{
    StartAndLoad();
    Type(L"070-1001-2345\r080-9951-2345\r090-1001-2345");
    EXPECT_EQ(Cell(0, 0), L"");
    EXPECT_EQ(StatusPanel(*form, 4), L"2020年の辞書にすると 2 行を特定できます");
    EXPECT_NE(form->ResultTipText(0).find(L"の辞書では「ＮＴＴドコモ」"), std::wstring::npos);
    NMMOUSE click{};
    click.hdr.hwndFrom = form->Status();
    click.hdr.code = NM_CLICK;
    click.dwItemSpec = 4;
    SendMessageW(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    Pump();
    EXPECT_EQ(Cell(0, 0), L"ＮＴＴドコモ");
    EXPECT_EQ(Cell(2, 0), L"ＮＴＴドコモ");
    EXPECT_EQ(StatusPanel(*form, 4), L"");
    EXPECT_TRUE(MenuChecked(form->DataSetMenu(), 1));
}

// A remembered set whose folder is gone: the default is read and the window says so once.
TEST_F(WinForm, ARemovedDataSetFallsBackWithOneMessage)
{
    const fs::path dll = fs::path(ZARN_SCRATCH_DIR) / L"sets" / L"dll";
    fs::remove_all(dll.parent_path());
    fs::create_directories(dll / L"2020");
    const fs::path from = ZARN_REAL_PLUGIN_DIR;
    for (const wchar_t* name : {L"tel_phs.dll", L"tel_090.dll", L"tel_080.dll"})
        fs::copy_file(from / name, dll / name);
    fs::copy_file(from / L"2020" / L"tel_2020.dll", dll / L"2020" / L"tel_2020.dll");
    const auto open = [&] {
        form = std::make_unique<TForm1>(zarn::win::TForm1Options{dll, kSettingsKey});
        form->ShowMessage = [this](const std::wstring& text) { messages.push_back(text); };
        StartAndLoad();
    };
    open();
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(zarn::win::ID_DATASET_FIRST + 1, 0), 0);
    Pump();
    form.reset();
    fs::remove_all(dll / L"2020");
    open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              L"前回の電話番号辞書「2020」が見つからないため、既定の辞書「2005年 (PHS・090・080)」を使います。");
    EXPECT_EQ(GetMenuItemCount(form->DataSetMenu()), 1);
    form->N3Click();
    open();
    EXPECT_EQ(messages.size(), 1u);
}

// The menus and keys people look for: save and the end of the program in ﾌｧｲﾙ, access letters on the
// window's own items, undo and redo in the editor's popup, Ctrl+S alike on every page, a copy of the
// selected rows, and dialogs that start where the list came from.
TEST_F(WinFormKeys, FileMenuSavesAndEndsAndTheEditorPopupUndoes)
{
    StartAndLoad();
    const auto caption = [](HMENU menu, UINT id) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND);
        return std::wstring(text);
    };
    EXPECT_EQ(caption(form->FileMenu(), zarn::win::ID_N7), L"電話番号ﾘｽﾄを読み込む(&O)...\tCtrl+O");
    EXPECT_EQ(caption(form->FileMenu(), zarn::win::ID_N20), L"結果をﾌｧｲﾙに保存する(&S)...\tCtrl+S");
    EXPECT_EQ(caption(form->FileMenu(), zarn::win::ID_N21), L"終了(&X)\tCtrl+Q");
    EXPECT_EQ(caption(form->ToolsMenu(), zarn::win::ID_N15), L"表記ゆれを許容する(&L)");
    EXPECT_EQ(caption(form->ResultPopup(), zarn::win::ID_N18), L"結果で並び替え(&R)");
    // The classic captions stay as they are.
    EXPECT_EQ(caption(form->ToolsMenu(), zarn::win::ID_N3), L"電話番号辞書を再読込");

    // Undo and redo in the popup follow the editor's history, also across a large replacement.
    OpenPopup(form->EditorPopup());
    EXPECT_FALSE(Enabled(form->EditorPopup(), zarn::win::ID_N22));
    EXPECT_FALSE(Enabled(form->EditorPopup(), zarn::win::ID_N23));
    Type(L"0801");
    OpenPopup(form->EditorPopup());
    EXPECT_TRUE(Enabled(form->EditorPopup(), zarn::win::ID_N22));
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N22, 0);
    Pump();
    EXPECT_NE(EditorText(), "0801");
    OpenPopup(form->EditorPopup());
    EXPECT_TRUE(Enabled(form->EditorPopup(), zarn::win::ID_N23));
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N23, 0);
    Pump();
    EXPECT_EQ(EditorText(), "0801");
    EXPECT_EQ(Cell(0, 1), L"0801");
    form->RichEditDD1Drop({ListFile().wstring()});
    Pump();
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N22, 0);
    Pump();
    EXPECT_EQ(EditorText(), "0801") << "the popup's undo takes back an opened list as Ctrl+Z does";

    // Ctrl+S on every page does what the tool button does there: the save dialog (the summary's on 集計).
    std::vector<std::wstring> proposed;
    form->RunFileDialog = [&proposed](OPENFILENAMEW& dialog, bool save) {
        if (save)
            proposed.emplace_back(dialog.lpstrFile);
        return false;
    };
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            Press(VK_NEXT, true);
        ASSERT_EQ(TabCtrl_GetCurSel(form->Tabs()), page);
        SetFocus(page == 1 ? form->Info() : form->Tabs());
        Press('S', true);
        SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_TOOLBUTTON2, 0);
    }
    ASSERT_EQ(proposed.size(), 6u);
    for (std::size_t i = 0; i < proposed.size(); i += 2)
        EXPECT_EQ(proposed[i], proposed[i + 1]) << "page " << i / 2;

    // Ctrl+Q ends the window.
    SetFocus(form->Editor());
    Press('Q', true);
    EXPECT_FALSE(IsWindow(form->Handle()));
}

TEST_F(WinFormKeys, CopyInTheListTakesTheSelectedRowsAndDialogsStartWhereTheListCameFrom)
{
    StartAndLoad();
    Type(L"090-1234-5678\rabc\r07050012345");
    SetFocus(form->ListView());
    Press('C', true);
    EXPECT_EQ(Clipboard(), L"ﾂｰｶｰｾﾙﾗｰ東京\t090-1234-5678\r\n\tabc\r\n鷹山(PHS)\t07050012345\r\n")
        << "no selection: every row";
    ListView_SetItemState(form->ListView(), 2, LVIS_SELECTED, LVIS_SELECTED);
    Press('C', true);
    EXPECT_EQ(Clipboard(), L"鷹山(PHS)\t07050012345\r\n");
    ListView_SetItemState(form->ListView(), 0, LVIS_SELECTED, LVIS_SELECTED);
    SendMessageW(form->Handle(), WM_COMMAND, zarn::win::ID_N4, 0);  // the popup's copy: the same rows
    EXPECT_EQ(Clipboard(), L"ﾂｰｶｰｾﾙﾗｰ東京\t090-1234-5678\r\n鷹山(PHS)\t07050012345\r\n");
    form->CopyResults();  // the Tools menu's: every row
    EXPECT_EQ(Clipboard(), L"ﾂｰｶｰｾﾙﾗｰ東京\t090-1234-5678\r\n\tabc\r\n鷹山(PHS)\t07050012345\r\n");

    std::wstring openFolder = L"(none)", saveName;
    form->RunFileDialog = [&](OPENFILENAMEW& dialog, bool save) {
        if (save)
            saveName = dialog.lpstrFile;
        else
            openFolder = dialog.lpstrInitialDir != nullptr ? dialog.lpstrInitialDir : L"";
        return false;
    };
    form->ToolButton1Click();
    EXPECT_EQ(openFolder, L"") << "before any list: the system's choice";
    const fs::path list = ListFile();
    form->RichEditDD1Drop({list.wstring()});
    form->ToolButton1Click();
    form->ToolButton2Click();
    EXPECT_EQ(openFolder, list.parent_path().wstring());
    EXPECT_EQ(fs::path(saveName).parent_path(), list.parent_path());
    EXPECT_EQ(fs::path(saveName).extension(), L".tsv");
}

// A paste whose text the clipboard's owner never hands over: the window waits no longer than its limit,
// says so, and the editor keeps its text and selection.
TEST_F(WinFormKeys, APasteTheClipboardNeverAnswersSaysSoWithinTheTimeLimit)
{
    form.reset();
    zarn::win::TForm1Options options{ZARN_REAL_PLUGIN_DIR, kSettingsKey};
    options.clipboardTimeLimit = 700;
    form = std::make_unique<TForm1>(options);
    form->ShowMessage = [this](const std::wstring& text) { messages.push_back(text); };
    StartAndLoad();
    Type(L"09012045678");
    SendMessageW(form->Editor(), EM_SETSEL, 0, 3);

    // The owner promises text (delayed rendering) and then stops answering its messages, as a program
    // that hangs, or an X selection that never arrives, does.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE promised = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        HWND window = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        OpenClipboard(window);
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, nullptr);
        CloseClipboard();
        SetEvent(promised);
        WaitForSingleObject(release, INFINITE);
        // Answering again: the stuck read gets its text and lets the clipboard go.
        for (DWORD until = GetTickCount() + 2000; static_cast<LONG>(until - GetTickCount()) > 0;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(10);
        }
        DestroyWindow(window);
    });
    WaitForSingleObject(promised, INFINITE);

    const DWORD start = GetTickCount();
    SetFocus(form->Editor());
    Press('V', true);
    const DWORD waited = GetTickCount() - start;
    SetEvent(release);
    owner.join();
    CloseHandle(release);
    CloseHandle(promised);

    EXPECT_LT(waited, 3000u);
    EXPECT_GE(waited, 600u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], zarn::win::Utf8ToWide(zarn::window_texts::kClipboardUnreadable));
    EXPECT_EQ(EditorText(), "09012045678");
    const zarn::TextSelection selection = zarn::win::Selection(form->Editor());
    EXPECT_EQ(selection.from, 0u);
    EXPECT_EQ(selection.to, 3u);

    // Once the clipboard answers again, a paste works.
    SetClipboard(L"0801");
    SendMessageW(form->Editor(), EM_SETSEL, 0, -1);
    Press('V', true);
    EXPECT_EQ(EditorText(), "0801");
    EXPECT_EQ(messages.size(), 1u);
}

// The layout at every size: the caution whole or cut with "…" (its whole text in the tool-tip), the
// columns sharing the list's width, the counts from the start, the size of the last close, and a drag
// of the divider that sizes the editor only when it ends.
TEST_F(WinForm, TheLayoutHoldsAtEverySizeAndTheNextStartOpensAtTheLastSize)
{
    StartAndLoad();
    // The counts stand in the status bar before anything is typed.
    wchar_t status[256] = {};
    SendMessageW(form->Status(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
    EXPECT_FALSE(std::wstring(status).empty());
    EXPECT_EQ(std::wstring(status), form->CountsText());

    const std::wstring whole = form->CautionText();
    ASSERT_GT(whole.size(), 40u);
    // The window's font, of the form at hand (a new form has a font of its own).
    const auto font = [this] { return reinterpret_cast<HFONT>(SendMessageW(form->Status(), WM_GETFONT, 0, 0)); };
    // Counts with every kind of result and an offer of lenient reading, which share the status bar.
    Type(L"090-1234-5678\r0901\rabc\rTEL 090-1234-5678\r080-1111-2222");
    ASSERT_FALSE(form->LenientOfferText().empty());
    // A panel's text is its whole text, or a start of it and "…", and fits the panel; its tool-tip is whole.
    const auto panelFits = [&](int part, const std::wstring& text, const char* what) {
        wchar_t shown[256] = {};
        SendMessageW(form->Status(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(shown));
        const std::wstring panel = shown;
        EXPECT_TRUE(panel == text || (!panel.empty() && panel.back() == L'\u2026' &&
                                      text.rfind(panel.substr(0, panel.size() - 1), 0) == 0))
            << what << ": " << zarn::win::WideToUtf8(panel);
        RECT rect{};
        SendMessageW(form->Status(), SB_GETRECT, part, reinterpret_cast<LPARAM>(&rect));
        HDC dc = GetDC(form->Status());
        HGDIOBJ old = SelectObject(dc, font());
        SIZE size{};
        GetTextExtentPoint32W(dc, panel.c_str(), static_cast<int>(panel.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(form->Status(), dc);
        EXPECT_LE(size.cx, rect.right - rect.left) << what;
        return rect;
    };
    // What the note draws fits its control: all of the caution, or a start of it and "…".
    const auto drawnFits = [&](HWND note) {
        RECT client{};
        GetClientRect(note, &client);
        HDC dc = GetDC(note);
        HGDIOBJ old = SelectObject(dc, font());
        RECT box{0, 0, client.right, 0};
        const std::wstring& shown = form->CautionShown();
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box,
                  DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(note, dc);
        return box.bottom <= client.bottom && box.right <= client.right;
    };
    struct Size {
        const char* what;
        int width, height;
    };
    for (const Size& size :
         {Size{"first size", 672, 292}, Size{"480 px", 480, 292}, Size{"smallest", 1, 1}, Size{"large", 1400, 900}}) {
        SetWindowPos(form->Handle(), nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        const std::wstring& shown = form->CautionShown();
        EXPECT_TRUE(shown == whole ||
                    (shown.back() == L'\u2026' && whole.rfind(shown.substr(0, shown.size() - 1), 0) == 0))
            << size.what;
        EXPECT_TRUE(drawnFits(form->Caution())) << size.what;
        const RECT counts = panelFits(0, form->CountsText(), size.what);
        const RECT offer = panelFits(3, form->LenientOfferText(), size.what);
        EXPECT_LE(counts.right, offer.left) << size.what << ": the counts and the offer side by side";
        // The columns share the list's whole width.
        RECT list{};
        GetClientRect(form->ListView(), &list);
        const int first = ListView_GetColumnWidth(form->ListView(), 0);
        const int second = ListView_GetColumnWidth(form->ListView(), 1);
        EXPECT_EQ(first + second, list.right) << size.what;
        EXPECT_NEAR(static_cast<double>(first) / (first + second), 1.0 / 3.0, 0.02) << size.what;
    }
    // At the first size and wider the caution is read whole.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 672, 292, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(form->CautionShown(), whole);

    // A drag of the divider: the pages follow each move, the editor keeps its size until the release.
    RECT editor{};
    GetWindowRect(form->Editor(), &editor);
    const int before = editor.right - editor.left;
    SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(before + 1, 100));
    SendMessageW(form->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(before - 60, 100));
    GetWindowRect(form->Editor(), &editor);
    EXPECT_EQ(editor.right - editor.left, before);
    RECT pages{};
    GetWindowRect(form->Tabs(), &pages);
    POINT pagesLeft{pages.left, pages.top};
    ScreenToClient(form->Handle(), &pagesLeft);
    EXPECT_EQ(pagesLeft.x, before - 60 + 3);
    SendMessageW(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(before - 60, 100));
    GetWindowRect(form->Editor(), &editor);
    EXPECT_EQ(editor.right - editor.left, before - 60);

    // Closed at a size, the next start opens at it, the caution still drawn whole or with "…"; once
    // maximised, maximised.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 800, 400, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    form = NewForm();
    StartAndLoad();
    RECT frame{};
    GetWindowRect(form->Handle(), &frame);
    EXPECT_EQ(frame.right - frame.left, 800);
    EXPECT_EQ(frame.bottom - frame.top, 400);
    EXPECT_TRUE(drawnFits(form->Caution()));
    ShowWindow(form->Handle(), SW_MAXIMIZE);
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    form = NewForm();
    StartAndLoad();
    EXPECT_TRUE(IsZoomed(form->Handle()));
    ShowWindow(form->Handle(), SW_RESTORE);
    GetWindowRect(form->Handle(), &frame);
    EXPECT_EQ(frame.right - frame.left, 800) << "the normal size under the maximised one";

    // A divider once dragged far to the right: the next start at the first size keeps the pages usable, the
    // caution cut visibly (with "…", the whole in its tool-tip), not mid-text.
    form.reset();
    for (const auto& [name, value] : {std::pair{L"EditorShare", DWORD{8000}}, std::pair{L"WindowWidth", DWORD{672}},
                                      std::pair{L"WindowHeight", DWORD{292}}, std::pair{L"WindowMaximized", DWORD{0}}})
        RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_DWORD, &value, sizeof value);
    form = NewForm();
    StartAndLoad();
    GetWindowRect(form->Tabs(), &pages);
    EXPECT_GE(pages.right - pages.left, 180);
    EXPECT_TRUE(drawnFits(form->Caution()));
    EXPECT_EQ(form->CautionShown().back(), L'\u2026');
}

// After Tab the control with the focus shows it: the result list with no row selected and the read-only
// information page, which show no mark of their own, get the system's focus rectangle.
TEST_F(WinFormKeys, TabLeavesAFocusMarkOnAListWithoutARowAndOnTheInformationPage)
{
    StartAndLoad();
    Type(L"090-1234-5678\rabc");
    // The control's pixels as the screen shows them.
    const auto pixels = [](HWND control) {
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
        RECT client{};
        GetClientRect(control, &client);
        HDC dc = GetDC(control);
        std::vector<COLORREF> colours;
        for (int y = 0; y < client.bottom; y += 1)
            for (int x : {1, 2, static_cast<int>(client.right) / 2, static_cast<int>(client.right) - 2})
                colours.push_back(GetPixel(dc, x, y));
        ReleaseDC(control, dc);
        return colours;
    };
    SetFocus(form->Editor());
    Pump();
    const std::vector<COLORREF> listUnfocused = pixels(form->ListView());
    Press(VK_TAB, false);  // to the page tabs
    Press(VK_TAB, false);  // to the result list
    ASSERT_EQ(GetFocus(), form->ListView());
    ASSERT_EQ(ListView_GetNextItem(form->ListView(), -1, LVNI_SELECTED), -1);
    Pump();
    EXPECT_NE(pixels(form->ListView()), listUnfocused) << "no focus mark on the result list";

    Press(VK_NEXT, true);  // the information page, the focus on the page tabs
    const std::vector<COLORREF> infoUnfocused = pixels(form->Info());
    Press(VK_TAB, false);
    ASSERT_EQ(GetFocus(), form->Info());
    Pump();
    EXPECT_NE(pixels(form->Info()), infoUnfocused) << "no focus mark on the information page";
}

// The Shift-JIS question's box names its three buttons after the answers, each whole, and each button
// gives its answer.
TEST_F(WinForm, TheShiftJisQuestionsButtonsNameTheAnswers)
{
    StartAndLoad();
    const zarn::UnmappableLines lines{1, 2, "caf\xC3\xA9"};
    struct Case {
        int button;
        zarn::SaveEncodingChoice answer;
    };
    for (const Case& c :
         {Case{IDYES, zarn::SaveEncodingChoice::Utf8}, Case{IDNO, zarn::SaveEncodingChoice::ShiftJisLossy},
          Case{IDCANCEL, zarn::SaveEncodingChoice::Cancel}}) {
        std::vector<std::wstring> captions;
        std::vector<bool> whole;
        const DWORD thread = GetCurrentThreadId();
        // Another thread finds the box, reads its buttons and presses one.
        std::thread presser([&] {
            HWND box = nullptr;
            for (int i = 0; i < 200 && box == nullptr; ++i) {
                Sleep(25);
                EnumThreadWindows(
                    thread,
                    [](HWND window, LPARAM found) {
                        wchar_t kind[16] = {};
                        GetClassNameW(window, kind, 16);
                        if (lstrcmpW(kind, L"#32770") == 0 && IsWindowVisible(window))
                            *reinterpret_cast<HWND*>(found) = window;
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&box));
            }
            if (box == nullptr)
                return;
            RECT client{};
            GetClientRect(box, &client);
            for (const int id : {IDYES, IDNO, IDCANCEL}) {
                HWND button = GetDlgItem(box, id);
                wchar_t text[128] = {};
                GetWindowTextW(button, text, 128);
                captions.emplace_back(text);
                RECT place{};
                GetWindowRect(button, &place);
                MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
                HDC dc = GetDC(button);
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
                SIZE size{};
                GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
                SelectObject(dc, old);
                ReleaseDC(button, dc);
                whole.push_back(size.cx < place.right - place.left && place.left >= 0 && place.right <= client.right);
            }
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, c.button)));
        });
        const zarn::SaveEncodingChoice answer = zarn::win::ShiftJisSaveQuestion(form->Handle(), lines);
        presser.join();
        EXPECT_EQ(answer, c.answer) << c.button;
        ASSERT_EQ(captions.size(), 3u);
        EXPECT_EQ(captions[0], L"UTF-8 で保存");
        EXPECT_EQ(captions[1], L"Shift-JIS で保存 (表せない文字は ?)");
        EXPECT_EQ(captions[2], L"ｷｬﾝｾﾙ");
        for (std::size_t i = 0; i < whole.size(); ++i)
            EXPECT_TRUE(whole[i]) << "button " << i << " cut";
    }
}

namespace {

// What a window shows on the screen, pixel by pixel (0x00RRGGBB), as its device context holds it now.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> at;  // row by row, top first
    std::uint32_t operator()(int x, int y) const { return at[static_cast<std::size_t>(y) * width + x]; }
};

// Copies into Pixels what draw paints into a 32-bit bitmap of the window's client size.
Pixels Capture(HWND window, const std::function<void(HDC)>& draw)
{
    RECT client{};
    GetClientRect(window, &client);
    Pixels pixels{static_cast<int>(client.right), static_cast<int>(client.bottom), {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.at.assign(first, first + static_cast<std::size_t>(pixels.width) * pixels.height);
    for (std::uint32_t& pixel : pixels.at)
        pixel &= 0xFFFFFFu;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// The pixels the window left on the screen after its painting: a copy from its own device context.
Pixels OnScreen(HWND window)
{
    return Capture(window, [window](HDC memory) {
        HDC dc = GetDC(window);
        RECT client{};
        GetClientRect(window, &client);
        BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    });
}

// Whether the block of a's pixels at (ax, ay) is the block of b's at (bx, by), both width × height.
bool SameBlock(const Pixels& a, int ax, int ay, const Pixels& b, int bx, int by, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a(ax + x, ay + y) != b(bx + x, by + y))
                return false;
    return true;
}

}  // namespace

// The status bar repaints whole when the window is resized: after it grew and after it shrank, its one
// size grip stands at its right end and nowhere else, and the bar looks as the same bar freshly painted.
TEST_F(WinForm, AResizeLeavesNoOldSizeGripInTheStatusBar)
{
    StartAndLoad();
    Type(L"090-1234-5678\rabc");
    const auto resize = [this](int width, int height) {
        SetWindowPos(form->Handle(), nullptr, 0, 0, width, height, SWP_NOZORDER);
        Pump();
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    resize(480, 300);
    struct Step {
        const char* what;
        int width, height;
    };
    for (const Step& step : {Step{"larger", 900, 420}, Step{"smaller", 620, 340}, Step{"larger again", 1000, 460}}) {
        resize(step.width, step.height);
        const Pixels shown = OnScreen(form->Status());
        RedrawWindow(form->Status(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const Pixels fresh = OnScreen(form->Status());
        ASSERT_EQ(shown.width, fresh.width);
        ASSERT_GT(shown.width, 600) << step.what;

        // The grip: the freshly painted bar's corner, a pattern of more than one colour.
        const int grip = std::min(GetSystemMetrics(SM_CXVSCROLL), fresh.height);
        const int gripTop = fresh.height - grip;
        const int gripLeft = fresh.width - grip;
        bool patterned = false;
        for (int y = gripTop; y < fresh.height; ++y)
            for (int x = gripLeft; x < fresh.width; ++x)
                patterned = patterned || fresh(x, y) != fresh(gripLeft, gripTop);
        ASSERT_TRUE(patterned) << step.what << ": the bar has its size grip";
        std::vector<int> grips;
        for (int x = 0; x <= shown.width - grip; ++x)
            if (SameBlock(shown, x, gripTop, fresh, gripLeft, gripTop, grip, grip))
                grips.push_back(x);
        EXPECT_EQ(grips, std::vector<int>{gripLeft}) << step.what << ": the size grip where the bar shows it";

        int firstDifference = -1;
        for (int x = 0; x < shown.width && firstDifference < 0; ++x)
            for (int y = 0; y < shown.height; ++y)
                if (shown(x, y) != fresh(x, y)) {
                    firstDifference = x;
                    break;
                }
        EXPECT_EQ(firstDifference, -1) << step.what
                                       << ": the bar differs from a fresh paint from x = " << firstDifference;
    }
}

// A character beyond U+FFFF (a surrogate pair) in a result cell is drawn as the one character it is: its
// ink is as wide as that of a character of the same width inside U+FFFF, not that of two boxes side by side.
TEST_F(WinForm, ACharacterBeyondUffffInAResultCellIsDrawnAsOneCharacter)
{
    StartAndLoad();
    Type(L"\U00020BB7\r\u5409\r\U00020BB7\U00020BB7\r\u5409\u5409");
    ASSERT_EQ(ListView_GetItemCount(form->ListView()), 4);
    ASSERT_EQ(Cell(0, 1), L"\U00020BB7");
    SetFocus(form->Editor());
    RedrawWindow(form->ListView(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Pixels list = OnScreen(form->ListView());
    // The columns the text's ink takes in a number cell, between its first and its last inked column.
    const auto inkWidth = [&](int row) {
        RECT cell{};
        ListView_GetSubItemRect(form->ListView(), row, 1, LVIR_LABEL, &cell);
        const int left = std::max(0, static_cast<int>(cell.left) + 1);
        const int right = std::min(list.width, static_cast<int>(cell.right) - 1);
        const int top = std::max(0, static_cast<int>(cell.top) + 1);
        const int bottom = std::min(list.height, static_cast<int>(cell.bottom) - 1);
        const std::uint32_t background = list(right - 1, top);
        int first = -1, last = -1;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (list(x, y) != background) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    const int one = inkWidth(1);
    const int two = inkWidth(3);
    ASSERT_GT(one, 4) << "a character inside U+FFFF is drawn";
    ASSERT_GT(two, one + one / 2) << "two of them are wider than one";
    EXPECT_NEAR(inkWidth(0), one, one / 3.0) << "one character beyond U+FFFF as wide as one inside it";
    EXPECT_NEAR(inkWidth(2), two, one / 3.0) << "two of them as wide as two inside it";
}
