#include "ZarnWinForm.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "AccessibleNames.h"
#include "KeyboardNavigation.h"
#include "ListInput.h"
#include "WinText.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

// Images of ImageList1 by index: the system's standard small tool-bar images have exactly the order the
// window needs (0 cut, 1 copy, 2 paste, 7 open, 8 save).
constexpr int kImageCut = STD_CUT, kImageCopy = STD_COPY, kImagePaste = STD_PASTE;
constexpr int kImageOpen = STD_FILEOPEN, kImageSave = STD_FILESAVE;
constexpr int kNoImage = -1;

int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Whether a font family of this name is installed.
bool FontInstalled(const wchar_t* face)
{
    HDC dc = GetDC(nullptr);
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &query, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// A child window's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND child)
{
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// A menu item with its caption and shortcut text (none when shortcut is null).
void AddItem(HMENU menu, UINT id, const char* caption, const wchar_t* shortcut)
{
    std::wstring text = WideText(caption);
    if (shortcut != nullptr)
        text += std::wstring(L"\t") + shortcut;
    AppendMenuW(menu, MF_STRING, id, text.c_str());
}

void AddSeparator(HMENU menu)
{
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void AddSubmenu(HMENU menuBar, HMENU menu, const char* caption)
{
    AppendMenuW(menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), WideText(caption));
}

// A list in report view and virtual mode, with grid lines and whole-row selection, its selection kept
// visible without the focus; style adds to that. Its columns by caption and width.
HWND CreateReportList(HWND parent, HFONT font, DWORD style, std::initializer_list<std::pair<const char*, int>> columns,
                      bool numbers = false)
{
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                                WS_CHILD | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | style, 0, 0, 0, 0, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    int index = 0;
    for (const auto& [caption, width] : columns) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // Numbers stand right-aligned (the first column always stands left).
        column.fmt = index > 0 && numbers ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.pszText = const_cast<wchar_t*>(WideText(caption));
        column.cx = width;
        SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

}  // namespace

void TForm1::FormCreate()
{
    CreateWindowFont();
    CreateToolBar();
    CreateMenus();
    CreateStatusBar();
    CreatePages();
    CreateTips();
    CreateEditor();
    PassListDropsToEditor(*this);
    for (const HWND page : {ListView1, RichEdit1, ListView2})
        MarkFocusWhereNoneShows(page);
    FLoaderHost.Attach(RichEdit1, ProgressBar1, CancelButton1, StatusBar1);
    NameControlsForScreenReaders(*this);
    RestoreSession();
    RestoreEditorShare();
    ShowPage(0);
    FormResize();
    // The counts stand in the status bar from the start, not only after the first edit.
    RefreshList();
}

void TForm1::CreateWindowFont()
{
    // "ＭＳ Ｐゴシック" 9 points, Shift-JIS; where it is missing, a font that has Japanese glyphs. Points
    // at the screen's resolution (12 pixels at 96 dpi), so the user's scale applies.
    const wchar_t* face = WideText(texts::kWindowFont);
    for (const wchar_t* candidate : {face, L"MS PGothic", L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI",
                                     L"Noto Sans CJK JP", L"IPAPGothic", L"VL PGothic"}) {
        if (FontInstalled(candidate)) {
            face = candidate;
            break;
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    FFont = CreateFontW(-MulDiv(9, dpi > 0 ? dpi : 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics))
        FFontHeight = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

void TForm1::CreateMenus()
{
    // One line an item: its menu, name, caption, shortcut and image of ImageList1 (kNoImage for none).
    // Every item is drawn in the window's font, with its image beside it.
    const auto item = [this](HMENU menu, UINT id, const char* caption, const wchar_t* shortcut, int image) {
        AddItem(menu, id, caption, shortcut);
        DrawMenuInWindowFont(menu, id, false, ImageList1 == nullptr ? kNoImage : image, false);
    };
    const auto submenu = [this](HMENU bar, HMENU menu, const char* caption) {
        AddSubmenu(bar, menu, caption);
        DrawMenuInWindowFont(bar, static_cast<UINT>(GetMenuItemCount(bar) - 1), true, kNoImage, true);
    };

    // MainMenu1: ﾌｧｲﾙ(&F) and ﾂｰﾙ(&T).
    MainMenu1 = CreateMenu();
    // ﾌｧｲﾙ also holds the save and the end of the program, where people look for them.
    FFileMenu = CreatePopupMenu();
    item(FFileMenu, ID_N7, texts::kOpenList, L"Ctrl+O", kImageOpen);
    item(FFileMenu, ID_N20, texts::kSaveResults, L"Ctrl+S", kImageSave);
    AddSeparator(FFileMenu);
    item(FFileMenu, ID_N21, texts::kExit, L"Ctrl+Q", kNoImage);
    submenu(MainMenu1, FFileMenu, texts::kFileMenu);
    FToolsMenu = CreatePopupMenu();
    item(FToolsMenu, ID_N3, texts::kReloadDictionaries, nullptr, kNoImage);
    AddSeparator(FToolsMenu);
    item(FToolsMenu, ID_N5, texts::kCopyResults, L"Ctrl+C", kImageCopy);
    item(FToolsMenu, ID_S1, texts::kSaveResults, L"Ctrl+S", kImageSave);
    item(FToolsMenu, ID_V1, texts::kSaveSheet, nullptr, kNoImage);
    AddSeparator(FToolsMenu);
    item(FToolsMenu, ID_N15, texts::kLenientReadingItem, nullptr, kNoImage);
    submenu(MainMenu1, FToolsMenu, texts::kToolsMenu);

    // PopupMenu1 of the result list.
    PopupMenu1 = CreatePopupMenu();
    item(PopupMenu1, ID_N1, texts::kUnsorted, nullptr, kNoImage);
    item(PopupMenu1, ID_N18, texts::kSortByResult, nullptr, kNoImage);
    item(PopupMenu1, ID_N19, texts::kSortByNumber, nullptr, kNoImage);
    item(PopupMenu1, ID_N4, texts::kCopyToClipboard, L"Ctrl+C", kImageCopy);
    item(PopupMenu1, ID_S2, texts::kSaveResults, L"Ctrl+S", kImageSave);

    // PopupMenu2 of the editor.
    PopupMenu2 = CreatePopupMenu();
    item(PopupMenu2, ID_N22, texts::kUndo, L"Ctrl+Z", kNoImage);
    item(PopupMenu2, ID_N23, texts::kRedo, L"Ctrl+Y", kNoImage);
    AddSeparator(PopupMenu2);
    item(PopupMenu2, ID_N8, texts::kCut, L"Ctrl+X", kImageCut);
    item(PopupMenu2, ID_N9, texts::kCopy, L"Ctrl+C", kImageCopy);
    item(PopupMenu2, ID_P1, texts::kPaste, L"Ctrl+V", kImagePaste);
    AddSeparator(PopupMenu2);
    item(PopupMenu2, ID_N11, texts::kSelectAll, L"Ctrl+A", kNoImage);
    AddSeparator(PopupMenu2);
    item(PopupMenu2, ID_O1, texts::kOpenList, L"Ctrl+O", kNoImage);

    // PopupMenu3 of the information page.
    PopupMenu3 = CreatePopupMenu();
    item(PopupMenu3, ID_N14, texts::kCopyInformation, L"Ctrl+C", kImageCopy);

    // PopupMenu4 of the summary list.
    PopupMenu4 = CreatePopupMenu();
    item(PopupMenu4, ID_N17, texts::kCopyToClipboard, L"Ctrl+C", kImageCopy);
    SetMenu(FHandle, MainMenu1);
}

void TForm1::CreateToolBar()
{
    ToolBar1 = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0, FHandle,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(ToolBar1, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // ImageList1: the system's standard images, which only a tool bar can load; the menus share them.
    ImageList1 = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 15, 0);
    SendMessageW(ToolBar1, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ImageList1));
    SendMessageW(ToolBar1, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    TBBUTTON buttons[2]{};
    buttons[0].iBitmap = kImageOpen;
    buttons[0].idCommand = ID_TOOLBUTTON1;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[0].fsStyle = BTNS_BUTTON;
    buttons[0].iString = reinterpret_cast<INT_PTR>(WideText(texts::kOpenListHint));
    buttons[1].iBitmap = kImageSave;
    buttons[1].idCommand = ID_TOOLBUTTON2;
    buttons[1].fsState = TBSTATE_ENABLED;
    buttons[1].fsStyle = BTNS_BUTTON;
    buttons[1].iString = reinterpret_cast<INT_PTR>(WideText(texts::kSaveResultsHint));
    // The texts are the hints only: no labels under the images.
    SendMessageW(ToolBar1, TB_SETMAXTEXTROWS, 0, 0);
    SendMessageW(ToolBar1, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(ToolBar1, TB_AUTOSIZE, 0, 0);
}

void TForm1::CreateStatusBar()
{
    StatusBar1 = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                 FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(StatusBar1, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    // Panel 0 the counts or the progress bar, panel 1 the loader's texts, panel 2 the reading when lenient;
    // panel 3 the offer of lenient reading while there is one (never with panel 2's text), panel 4 the
    // offer of the other data set. SizeStatusParts gives room only to the panels that show a text.
    int parts[5] = {kStatusPanel0Width, kStatusPanel0Width + kStatusPanel2Width,
                    kStatusPanel0Width + kStatusPanel2Width, kStatusPanel0Width + kStatusPanel2Width, -1};
    SendMessageW(StatusBar1, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(parts));
    // ProgressBar1 lives in status panel 0 and is hidden except while a plug-in loads.
    ProgressBar1 = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | PBS_SMOOTH, 0, 0, 0, 0, StatusBar1, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    // Beside it while a load runs, the button that stops the load (Esc does the same).
    CancelButton1 =
        CreateWindowExW(0, WC_BUTTONW, WideText(zarn::window_texts::kCancelLoadCaption), WS_CHILD | BS_PUSHBUTTON, 0, 0,
                        0, 0, StatusBar1, reinterpret_cast<HMENU>(static_cast<INT_PTR>(WinLoaderHost::kCancelId)),
                        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(CancelButton1, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
}

void TForm1::CreatePages()
{
    PageControl1 =
        CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                        0, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(PageControl1, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    // The controls copy the texts they are given.
    tab.pszText = const_cast<wchar_t*>(WideText(texts::kResultsPage));
    SendMessageW(PageControl1, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
    tab.pszText = const_cast<wchar_t*>(WideText(texts::kVersionPage));
    SendMessageW(PageControl1, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&tab));
    tab.pszText = const_cast<wchar_t*>(WideText(texts::kSummaryPage));
    SendMessageW(PageControl1, TCM_INSERTITEMW, 2, reinterpret_cast<LPARAM>(&tab));

    // ListView1: report view in virtual mode, grid lines, whole-row selection, no in-place editing, the
    // selection kept visible without the focus.
    ListView1 =
        CreateReportList(FHandle, FFont, WS_VISIBLE, {{texts::kResultColumn, 150}, {texts::kNumberColumn, 300}});
    // ListView2, the summary: result, count and share, in virtual mode over FSummary like ListView1.
    ListView2 =
        CreateReportList(FHandle, FFont, LVS_SINGLESEL,
                         {{texts::kResultColumn, 150}, {texts::kCountColumn, 70}, {texts::kShareColumn, 140}}, true);
    FSummary = zarn::SummariseRows({});
    ListView_SetItemCountEx(ListView2, static_cast<int>(FSummary.rows.size()), 0);

    // The notes are drawn by the window (FitNotes, DrawNote): wrapped, and cut with "…" where the window is
    // too small for all of it; their own text, which the tool-tip and a screen reader read, stays whole.
    FCaution = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX | SS_NOTIFY, 0,
                               0, 0, 0, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FCaution, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    // The same caution under the summary: its shares are read as much as the rows.
    FCaution2 = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | SS_OWNERDRAW | SS_NOPREFIX | SS_NOTIFY, 0, 0, 0, 0,
                                FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FCaution2, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);

    // RichEdit1: the information page, plain text, read-only, button-face background, vertical scroll
    // bar, no word wrap.
    RichEdit1 = CreateWindowExW(0, MSFTEDIT_CLASS, nullptr,
                                WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_NOOLEDRAGDROP,
                                0, 0, 0, 0, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (RichEdit1 == nullptr)
        throw std::runtime_error("the rich edit control (Msftedit.dll) is missing");
    SendMessageW(RichEdit1, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    SendMessageW(RichEdit1, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    SendMessageW(RichEdit1, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    SendMessageW(RichEdit1, EM_SETTARGETDEVICE, 0, 1);  // no word wrap
    SendMessageW(RichEdit1, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
}

void TForm1::CreateEditor()
{
    FEditor = NewEditor();
    ShowWindow(FEditor, SW_SHOWNA);
    SetWindowTextW(FEditor, L"");
    SetWindowTextW(FEditor, WideText(texts::kPlaceholder));
    // The change event is bound last: the placeholder raises no rebuild.
    SendMessageW(FEditor, EM_SETEVENTMASK, 0, ENM_CHANGE);
}

HWND TForm1::NewEditor()
{
    // The TRichEditDD: a rich edit in plain-text mode, word wrap off, both scroll bars, taking dropped
    // files through WM_DROPFILES; hidden until placed.
    HWND editor = CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES, MSFTEDIT_CLASS, nullptr,
                                  WS_CHILD | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                      ES_NOHIDESEL | ES_NOOLEDRAGDROP,
                                  0, 0, 0, 0, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (editor == nullptr)
        throw std::runtime_error("the rich edit control (Msftedit.dll) is missing");
    // A new editor that will take the current one's place gets its size before its text: a rich edit
    // lays every line out again when its size changes.
    if (FEditor != nullptr) {
        const RECT place = PlaceInParent(FEditor);
        SetWindowPos(editor, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOACTIVATE | SWP_NOZORDER);
    }
    SendMessageW(editor, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    SendMessageW(editor, EM_SETTARGETDEVICE, 0, 1);
    SendMessageW(editor, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    DragAcceptFiles(editor, TRUE);
    SetWindowSubclass(editor, EditorProc, 1, reinterpret_cast<DWORD_PTR>(this));
    NameInputEditor(editor);
    return editor;
}

void TForm1::PutEditorInPlace(HWND editor)
{
    const bool focused = GetFocus() == FEditor;
    const RECT place = PlaceInParent(FEditor);
    const HWND old = FEditor;
    FEditor = editor;
    SetWindowPos(editor, old, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ShowWindow(old, SW_HIDE);
    if (focused)
        SetFocus(FEditor);
    SendMessageW(FEditor, EM_SCROLLCARET, 0, 0);
    SendMessageW(FEditor, EM_SETEVENTMASK, 0, ENM_CHANGE);
}

}  // namespace zarn::win
