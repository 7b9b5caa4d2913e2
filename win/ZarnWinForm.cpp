#include "ZarnWinForm.h"

#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "AccessibleNames.h"
#include "KeyboardNavigation.h"
#include "WinText.h"
#include "ZarnCaution.h"
#include "ZarnLenient.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr int kStatusPanel0Width = 200;
constexpr int kStatusPanel2Width = 100;
constexpr int kSplitterWidth = 3;

// Images of ImageList1 by index: the system's standard small tool-bar images have exactly the order the
// window needs (0 cut, 1 copy, 2 paste, 7 open, 8 save).
constexpr int kImageCut = STD_CUT, kImageCopy = STD_COPY, kImagePaste = STD_PASTE;
constexpr int kImageOpen = STD_FILEOPEN, kImageSave = STD_FILESAVE;
constexpr int kNoImage = -1;

// The window's failures that the user can cause; shown in a message box, the window carries on.
class UiError : public std::runtime_error {
public:
    explicit UiError(const std::wstring& text) : std::runtime_error("ui error"), FText(text) {}
    const std::wstring& Text() const { return FText; }

private:
    std::wstring FText;
};

std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n > 0 ? std::wstring(buffer, n) : L"error " + std::to_wstring(code);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

std::wstring Quoted(const std::wstring& path)
{
    return Utf8ToWide(zarn::messages::kPathOpen) + path + Utf8ToWide(zarn::messages::kPathClose);
}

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

std::wstring WindowText(HWND control)
{
    GETTEXTLENGTHEX lengthQuery{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT length = SendMessageW(control, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GETTEXTEX query{};
    query.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    query.flags = GT_DEFAULT;
    query.codepage = 1200;
    const LRESULT copied =
        SendMessageW(control, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

bool HasSelection(HWND richEdit)
{
    CHARRANGE range{};
    SendMessageW(richEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMax > range.cpMin;
}

// The rich edit's text in characters, each paragraph end one '\r'.
std::size_t TextLength(HWND richEdit)
{
    GETTEXTLENGTHEX query{GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<std::size_t>(
        std::max<LRESULT>(0, SendMessageW(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0)));
}

zarn::TextSelection Selection(HWND richEdit)
{
    CHARRANGE range{};
    SendMessageW(richEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const auto at = [](LONG cp) { return static_cast<std::size_t>(std::max<LONG>(0, cp)); };
    return {at(std::min(range.cpMin, range.cpMax)), at(std::max(range.cpMin, range.cpMax))};
}

std::wstring TextRange(HWND richEdit, std::size_t from, std::size_t to)
{
    if (to <= from)
        return {};
    std::wstring text(to - from + 1, L'\0');
    TEXTRANGEW range{{static_cast<LONG>(from), static_cast<LONG>(to)}, text.data()};
    text.resize(static_cast<std::size_t>(
        std::max<LRESULT>(0, SendMessageW(richEdit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)))));
    return text;
}

// Lines as the editor shows them: word wrap is off, so a line is a paragraph.
std::size_t LineOf(HWND richEdit, std::size_t at)
{
    return static_cast<std::size_t>(std::max<LRESULT>(0, SendMessageW(richEdit, EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(at))));
}

// The whole lines around characters [from, to): from the start of from's line to the end of to's line
// (with its '\r', if it has one), and where they start. The rich edit finds a character by walking its
// text from the start (Wine's does), so the lines come in one read with some slack on either side,
// widened only for a line longer than that. Empty when the rich edit gives back fewer characters.
struct LinesAround {
    std::size_t start = 0;
    std::wstring text;
};
std::optional<LinesAround> ReadLinesAround(HWND richEdit, std::size_t from, std::size_t to, std::size_t length)
{
    std::size_t back = 256, ahead = 256;
    for (;;) {
        const std::size_t begin = from - std::min(from, back), end = std::min(length, to + ahead);
        std::wstring text = TextRange(richEdit, begin, end);
        if (text.size() != end - begin)
            return std::nullopt;
        const std::size_t cr = from > begin ? text.rfind(L'\r', from - begin - 1) : std::wstring::npos;
        const std::size_t lineEnd = text.find(L'\r', to - begin);
        const bool startFound = cr != std::wstring::npos || begin == 0,
                   endFound = lineEnd != std::wstring::npos || end == length;
        if (startFound && endFound) {
            const std::size_t first = cr == std::wstring::npos ? 0 : cr + 1;
            const std::size_t last = lineEnd == std::wstring::npos ? text.size() : lineEnd + 1;
            return LinesAround{begin + first, text.substr(first, last - first)};
        }
        back *= startFound ? 1 : 8;
        ahead *= endFound ? 1 : 8;
    }
}

std::size_t LineCount(HWND richEdit)
{
    return static_cast<std::size_t>(std::max<LRESULT>(1, SendMessageW(richEdit, EM_GETLINECOUNT, 0, 0)));
}

// Adds text at the end of a rich edit in pieces of some thousand lines. Wine's rich edit takes a long
// text in one message in a time that grows faster than the text, and many times faster still once a
// long text has been freed in the process (100,000 lines did not end within minutes after another
// 100,000 had been let go); in pieces it takes 100,000 lines in about 6 s either way. A piece ends
// after a line end, so a CR LF pair stays one line end and no character is cut in two.
void AppendInPieces(HWND richEdit, std::wstring_view text)
{
    constexpr std::size_t kPiece = 16 * 1024;  // characters
    std::wstring piece;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t cut = text.size();
        if (text.size() - at > kPiece) {
            const std::size_t lineEnd = text.find_first_of(L"\r\n", at + kPiece);
            if (lineEnd != std::wstring_view::npos)
                cut = lineEnd + (text.substr(lineEnd, 2) == L"\r\n" ? 2 : 1);
        }
        piece.assign(text.substr(at, cut - at));
        SendMessageW(richEdit, EM_SETSEL, -1, -1);
        SendMessageW(richEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
        at = cut;
    }
}

// Runs a function when the scope is left, by its end or by an exception.
template <class F>
class AtExit {
public:
    explicit AtExit(F done) : FDone(std::move(done)) {}
    ~AtExit() { FDone(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    F FDone;
};

// A child window's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND child)
{
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void SetItemCount(HWND listView, std::size_t count)
{
    if (static_cast<std::size_t>(std::max(0, ListView_GetItemCount(listView))) != count)
        ListView_SetItemCountEx(listView, static_cast<int>(count), LVSICF_NOSCROLL);
}

// The line ends of a text as the rich edit counts them: "\r\n", '\r' and '\n' each make one.
std::size_t LineEnds(std::wstring_view text)
{
    std::size_t ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && i > 0 && text[i - 1] == L'\r')
            continue;
        ends += text[i] == L'\r' || text[i] == L'\n' ? 1 : 0;
    }
    return ends;
}

std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    if (OpenClipboard(owner)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return text;
}

// Whether ReplaceSelection makes an edit sooner than the rich edit itself. The rich edit (Wine 8's, as
// measured) deletes a line in about 0.19 us per line of its text and inserts one in about 0.05 us per
// line behind the edit plus 100 us, so a large edit in a long text takes minutes; a new control filled
// in pieces at its end takes about 60 us per line, and a fifth of a second is kept as a margin for
// making it and for the rich edit's own undo, which a small edit keeps.
bool ReplacementIsSooner(std::size_t lines, std::size_t selectedLines, std::size_t linesBehind, std::size_t insertedLines)
{
    const double itself = static_cast<double>(selectedLines) * static_cast<double>(lines) * 0.19 +
                          static_cast<double>(insertedLines) * (static_cast<double>(linesBehind) * 0.05 + 100.0);
    const double replaced = static_cast<double>(lines - selectedLines + insertedLines) * 60.0 + 2e5;
    return replaced < itself;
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

// One filter of a file dialog's list: its name, NUL, its pattern, NUL (the list ends with one more NUL).
std::wstring DialogFilter(const char* name, const wchar_t* pattern)
{
    return WideText(name) + (L'\0' + std::wstring(pattern)) + L'\0';
}

std::wstring TodayTsvName()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t name[32];
    std::swprintf(name, 32, L"%04u%02u%02u.tsv", now.wYear, now.wMonth, now.wDay);
    return name;
}

// Writes bytes to path through a temporary file beside it, renamed over the target only when complete:
// a failed save leaves an existing file as it was.
void WriteFileReplacing(const std::wstring& path, const std::string& bytes)
{
    const std::wstring temporary = path + L".zarn-tmp";
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw UiError(Quoted(path) + WideText(texts::kCannotSave) + SystemErrorText(GetLastError()));
    }
    std::size_t done = 0;
    DWORD error = 0;
    while (done < bytes.size() && error == 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            error = GetLastError();
        done += written;
    }
    if (!CloseHandle(file) && error == 0)
        error = GetLastError();
    if (error == 0 &&
        !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        throw UiError(Quoted(path) + WideText(texts::kCannotSave) + SystemErrorText(error));
    }
}

std::string ReadWholeFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw UiError(Quoted(path) + WideText(texts::kCannotRead) + SystemErrorText(GetLastError()));
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    BOOL ok = TRUE;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes.append(chunk, got);
    const DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (error != 0)
        throw UiError(Quoted(path) + WideText(texts::kCannotRead) + SystemErrorText(error));
    return bytes;
}

// One image of an image list as a 32-bit bitmap with alpha, for a menu item.
HBITMAP MenuBitmap(HIMAGELIST images, int index)
{
    int cx = 16, cy = 16;
    ImageList_GetIconSize(images, &cx, &cy);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ImageList_Draw(images, index, dc, 0, 0, ILD_TRANSPARENT);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// The lenient-reading switch is one DWORD under the window's settings key; missing or unreadable means off.
constexpr wchar_t kLenientValue[] = L"LenientReading";

bool LoadLenientSetting(const std::wstring& key)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), kLenientValue, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
               ERROR_SUCCESS &&
           value != 0;
}

// A setting that cannot be written only fails to be remembered: the switch itself works this run.
void SaveLenientSetting(const std::wstring& key, bool lenient)
{
    const DWORD value = lenient ? 1 : 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), kLenientValue, REG_DWORD, &value, sizeof value);
}

// A list in report view and virtual mode, with grid lines and whole-row selection, its selection kept
// visible without the focus; style adds to that. Its columns by caption and width.
HWND CreateReportList(HWND parent, HFONT font, DWORD style, std::initializer_list<std::pair<const char*, int>> columns)
{
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                                WS_CHILD | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | style, 0, 0, 0, 0, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    int index = 0;
    for (const auto& [caption, width] : columns) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(WideText(caption));
        column.cx = width;
        SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

}  // namespace

TForm1::TForm1(TForm1Options options) : FOptions(std::move(options))
{
    ShowMessage = [this](const std::wstring& text) {
        MessageBoxW(FHandle, text.c_str(), WideText(zarn::messages::kApplicationTitle), MB_OK | MB_ICONINFORMATION);
    };
    RunFileDialog = [](OPENFILENAMEW& dialog, bool save) {
        return (save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)) != FALSE;
    };

    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("the window class could not be registered");

    // Caption: the application title + " Version " + the file version.
    const std::wstring caption = std::wstring(WideText(zarn::messages::kApplicationTitle)) + WideText(texts::kVersion) +
                                 Cp932ToWide(GetVersionValue("FileVersion"));
    FHandle = CreateWindowExW(0, kWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                              CW_USEDEFAULT, 672, 292, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (FHandle == nullptr)
        throw std::runtime_error("the main window could not be created");
    FormCreate();
}

TForm1::~TForm1()
{
    if (FHandle != nullptr) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    for (HMENU popup : {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4})
        DestroyMenu(popup);
    for (HBITMAP bitmap : FMenuBitmaps)
        DeleteObject(bitmap);
    if (ImageList1 != nullptr)
        ImageList_Destroy(ImageList1);
    if (FFont != nullptr)
        DeleteObject(FFont);
}

void TForm1::FormCreate()
{
    CreateWindowFont();
    CreateToolBar();
    CreateMenus();
    CreateStatusBar();
    CreatePages();
    CreateEditor();
    NameControlsForScreenReaders(*this);
    FSorting = {};
    FReading = LoadLenientSetting(FOptions.settingsKey) ? zarn::Reading::Lenient : zarn::Reading::Exact;
    CheckMenuItem(FToolsMenu, ID_N15, MF_BYCOMMAND | (FReading == zarn::Reading::Lenient ? MF_CHECKED : MF_UNCHECKED));
    ShowReadingInStatusBar();
    ShowPage(0);
    FormResize();
}

void TForm1::CreateWindowFont()
{
    // "ＭＳ Ｐゴシック" 12 pixels, Shift-JIS; where it is missing, a font that has Japanese glyphs.
    const wchar_t* face = WideText(texts::kWindowFont);
    for (const wchar_t* candidate : {face, L"MS PGothic", L"MS UI Gothic", L"Meiryo UI", L"Yu Gothic UI",
                                     L"Noto Sans CJK JP", L"IPAPGothic", L"VL PGothic"}) {
        if (FontInstalled(candidate)) {
            face = candidate;
            break;
        }
    }
    FFont = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void TForm1::CreateMenus()
{
    // One line an item: its menu, name, caption, shortcut and image of ImageList1 (kNoImage for none).
    const auto item = [this](HMENU menu, UINT id, const char* caption, const wchar_t* shortcut, int image) {
        AddItem(menu, id, caption, shortcut);
        if (image == kNoImage || ImageList1 == nullptr)
            return;
        FMenuBitmaps.push_back(MenuBitmap(ImageList1, image));
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = FMenuBitmaps.back();
        SetMenuItemInfoW(menu, id, FALSE, &info);
    };

    // MainMenu1: ﾌｧｲﾙ(&F) and ﾂｰﾙ(&T).
    MainMenu1 = CreateMenu();
    HMENU fileMenu = CreatePopupMenu();
    item(fileMenu, ID_N7, texts::kOpenList, L"Ctrl+O", kImageOpen);
    AddSubmenu(MainMenu1, fileMenu, texts::kFileMenu);
    FToolsMenu = CreatePopupMenu();
    item(FToolsMenu, ID_N3, texts::kReloadDictionaries, nullptr, kNoImage);
    AddSeparator(FToolsMenu);
    item(FToolsMenu, ID_N5, texts::kCopyResults, L"Ctrl+C", kImageCopy);
    item(FToolsMenu, ID_S1, texts::kSaveResults, L"Ctrl+S", kImageSave);
    AddSeparator(FToolsMenu);
    item(FToolsMenu, ID_N15, texts::kLenientReading, nullptr, kNoImage);
    AddSubmenu(MainMenu1, FToolsMenu, texts::kToolsMenu);

    // PopupMenu1 of the result list.
    PopupMenu1 = CreatePopupMenu();
    item(PopupMenu1, ID_N1, texts::kUnsorted, nullptr, kNoImage);
    item(PopupMenu1, ID_N4, texts::kCopyToClipboard, L"Ctrl+C", kImageCopy);
    item(PopupMenu1, ID_S2, texts::kSaveResults, L"Ctrl+S", kImageSave);

    // PopupMenu2 of the editor.
    PopupMenu2 = CreatePopupMenu();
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
    // FormResize places panel 2 at the right edge.
    int parts[3] = {kStatusPanel0Width, kStatusPanel0Width + kStatusPanel2Width, -1};
    SendMessageW(StatusBar1, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    // ProgressBar1 lives in status panel 0 and is hidden except while a plug-in loads.
    ProgressBar1 = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | PBS_SMOOTH, 0, 0, 0, 0, StatusBar1, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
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
    ListView2 = CreateReportList(FHandle, FFont, LVS_SINGLESEL,
                                 {{texts::kResultColumn, 150}, {texts::kCountColumn, 70}, {texts::kShareColumn, 70}});
    FSummary = zarn::SummariseRows({});
    ListView_SetItemCountEx(ListView2, static_cast<int>(FSummary.rows.size()), 0);

    FCaution =
        CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX,
                        0, 0, 0, 0, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FCaution, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);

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

void TForm1::Show(int showCommand)
{
    // FormShow: open under the mouse (not clamped to the screen), then post the deferred first load.
    POINT cursor{};
    GetCursorPos(&cursor);
    SetWindowPos(FHandle, nullptr, cursor.x - 35, cursor.y - 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(FHandle, showCommand);
    UpdateWindow(FHandle);
    // The user types at once: the caret in the editor, the untouched placeholder selected.
    SetFocus(FEditor);
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    SendMessageW(FEditor, EM_SETSEL, 0,
                 SendMessageW(FEditor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    PostMessageW(FHandle, WM_LOADDICTIONARIES, 0, 0);
}

void TForm1::FormResize()
{
    RECT client{};
    GetClientRect(FHandle, &client);
    SendMessageW(ToolBar1, TB_AUTOSIZE, 0, 0);
    SendMessageW(StatusBar1, WM_SIZE, 0, 0);
    int parts[3] = {kStatusPanel0Width,
                    std::max<int>(kStatusPanel0Width + 1, static_cast<int>(client.right) - kStatusPanel2Width), -1};
    SendMessageW(StatusBar1, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    RECT bar{}, status{};
    GetWindowRect(ToolBar1, &bar);
    GetWindowRect(StatusBar1, &status);
    const int top = bar.bottom - bar.top;
    const int bottom = client.bottom - (status.bottom - status.top);
    const int height = bottom > top ? bottom - top : 0;
    const int editorWidth = std::max(0, std::min<int>(FEditorWidth, client.right - kSplitterWidth));
    MoveWindow(FEditor, 0, top, editorWidth, height, TRUE);
    const int pagesLeft = editorWidth + kSplitterWidth;
    MoveWindow(PageControl1, pagesLeft, top, std::max(0, static_cast<int>(client.right) - pagesLeft), height, TRUE);
    RECT page{pagesLeft, top, client.right, top + height};
    SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const LONG width = std::max(0L, page.right - page.left);
    const LONG pageHeight = std::max(0L, page.bottom - page.top);
    const LONG cautionHeight = std::min(pageHeight, 18L);
    SetWindowPos(ListView1, HWND_TOP, page.left, page.top, width, pageHeight - cautionHeight, 0);
    SetWindowPos(FCaution, HWND_TOP, page.left + 2, page.top + pageHeight - cautionHeight + 2, width - 2,
                 cautionHeight - 2, 0);
    SetWindowPos(RichEdit1, HWND_TOP, page.left, page.top, width, pageHeight, 0);
    SetWindowPos(ListView2, HWND_TOP, page.left, page.top, width, pageHeight, 0);
    // The progress bar stays inside status panel 0: top 2, left 2, the bar's height - 2, the panel's width - 2.
    RECT panel{};
    SendMessageW(StatusBar1, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel));
    MoveWindow(ProgressBar1, 2, 2, kStatusPanel0Width - 2, (status.bottom - status.top) - 2, TRUE);
}

void TForm1::ShowPage(int index)
{
    if (SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) != index)
        SendMessageW(PageControl1, TCM_SETCURSEL, index, 0);
    ShowWindow(ListView1, index == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(FCaution, index == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(RichEdit1, index == 1 ? SW_SHOW : SW_HIDE);
    ShowWindow(ListView2, index == 2 ? SW_SHOW : SW_HIDE);
}

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->FHandle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // A failure of any handler is shown and the window carries on: nothing escapes into the system's
    // message dispatch.
    try {
        return self->HandleMessage(msg, wParam, lParam);
    } catch (const UiError& error) {
        self->ReportError(error.Text());
    } catch (const std::exception& error) {
        self->ReportError(Utf8ToWide(zarn::ErrorMessage(error)));
    } catch (...) {
        self->ReportError(L"unknown error");
    }
    return 0;
}

void TForm1::ReportError(const std::wstring& text)
{
    EndAllBusy();
    HideProgress();
    ShowMessage(text);
}

LRESULT TForm1::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
        case WM_SIZE:
            if (ToolBar1 != nullptr && FEditor != nullptr)
                FormResize();
            return 0;
        case WM_COMMAND:
            if (reinterpret_cast<HWND>(lParam) == FEditor && HIWORD(wParam) == EN_CHANGE) {
                if (FUndoDepth == 0)
                    DropRedoEditor();
                // The next change inside the same editing message starts from this one's result.
                const AtExit next([this] {
                    if (FEditDepth > 0)
                        NoteEditorState();
                    else
                        FEditBeforeKnown = false;
                });
                RichEdit1LinesChange();
                return 0;
            }
            if (lParam == 0 || reinterpret_cast<HWND>(lParam) == ToolBar1) {
                Command(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_NOTIFY: return Notify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_INITMENUPOPUP:
            if (reinterpret_cast<HMENU>(wParam) == FToolsMenu)
                N2Click();
            if (reinterpret_cast<HMENU>(wParam) == PopupMenu2)
                PopupMenu2Popup();
            if (reinterpret_cast<HMENU>(wParam) == PopupMenu3)
                PopupMenu3Popup();
            return 0;
        case WM_CONTEXTMENU: {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ContextMenu(reinterpret_cast<HWND>(wParam), at);
            return 0;
        }
        case WM_DESTROYOLDEDITOR: {
            const HWND old = reinterpret_cast<HWND>(wParam);
            if (old != FEditor && old != FReplacedEditor && old != FRedoEditor && IsWindow(old) &&
                GetParent(old) == FHandle)
                DestroyWindow(old);
            return 0;
        }
        case WM_LOADDICTIONARIES:
            // WMLoadDictionaries: the first load, once the window has appeared and the event loop runs.
            LoadDictionaries();
            return 0;
        case WM_SETCURSOR:
            if (Busy()) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == FHandle) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));  // only the splitter shows the main window's client
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:  // Splitter1, between the editor and the pages
            FSplitting = true;
            SetCapture(FHandle);
            return 0;
        case WM_MOUSEMOVE:
            if (FSplitting) {
                RECT client{};
                GetClientRect(FHandle, &client);
                FEditorWidth = std::max(0, std::min<int>(GET_X_LPARAM(lParam), client.right - kSplitterWidth));
                FormResize();
            }
            return 0;
        case WM_LBUTTONUP:
            if (FSplitting)
                ReleaseCapture();
            FSplitting = false;
            return 0;
        case WM_SETFOCUS: SetFocus(FEditor); return 0;
        case WM_CLOSE: DestroyWindow(FHandle); return 0;
        case WM_DESTROY:
            // FormClose: the program ends with its window.
            FHandle = nullptr;
            PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefWindowProcW(FHandle, msg, wParam, lParam);
}

LRESULT CALLBACK TForm1::EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR selfData)
{
    auto* self = reinterpret_cast<TForm1*>(selfData);
    if (msg == WM_DROPFILES) {
        // The drop: every dropped path, in full (no 255-character cut), then OnDrop.
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::wstring> filelist;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            filelist.push_back(std::move(path));
        }
        DragFinish(drop);
        try {
            self->RichEditDD1Drop(filelist);
        } catch (const UiError& error) {
            self->ReportError(error.Text());
        } catch (const std::exception& error) {
            self->ReportError(Utf8ToWide(zarn::ErrorMessage(error)));
        }
        return 0;
    }
    if (msg == WM_CONTEXTMENU) {
        self->ContextMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return self->EditorEdit(hwnd, msg, wParam, lParam);
}

LRESULT TForm1::EditorEdit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool key = msg == WM_KEYDOWN;
    const bool paste = msg == WM_PASTE || msg == EM_PASTESPECIAL || (key && control && wParam == 'V') ||
                       (key && shift && !control && wParam == VK_INSERT);
    const bool cut = msg == WM_CUT || (key && control && wParam == 'X') || (key && shift && !control && wParam == VK_DELETE);
    const bool clear = msg == WM_CLEAR || (key && !control && !shift && wParam == VK_DELETE);
    const bool backspace = key && !control && wParam == VK_BACK;
    // A character typed over the selection (surrogate halves are left to the control).
    const bool typed = msg == WM_CHAR && (wParam == L'\t' || wParam == L'\r' ||
                                          (wParam >= 0x20 && wParam != 0x7F && (wParam < 0xD800 || wParam > 0xDFFF)));
    const bool editing = paste || cut || clear || msg == EM_REPLACESEL || msg == WM_CHAR || msg == WM_UNICHAR ||
                         key || msg == WM_SYSKEYDOWN || msg == WM_UNDO || msg == EM_UNDO || msg == EM_REDO ||
                         msg == WM_IME_CHAR || msg == WM_IME_COMPOSITION || msg == WM_IME_ENDCOMPOSITION;
    if (hwnd != FEditor || !editing)  // a new editor being filled passes its messages unchanged
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    const bool undo = msg == WM_UNDO || msg == EM_UNDO || (key && control && !shift && wParam == 'Z');
    if (undo && FReplacedEditor != nullptr && SendMessageW(hwnd, EM_CANUNDO, 0, 0) == 0) {
        BringBackHiddenEditor(FReplacedEditor, FRedoEditor);
        return TRUE;
    }
    const bool redo = msg == EM_REDO || (key && control && !shift && wParam == 'Y');
    if (redo && FRedoEditor != nullptr && SendMessageW(hwnd, EM_CANREDO, 0, 0) == 0) {
        BringBackHiddenEditor(FRedoEditor, FReplacedEditor);
        return TRUE;
    }
    if (msg == WM_CHAR && wParam == L'\b' && FBackspaceDone) {  // the character of a backspace made below
        FBackspaceDone = false;
        return 0;
    }
    if (key)
        FBackspaceDone = false;

    const zarn::TextSelection selection = Selection(hwnd);
    const bool replacing = paste || msg == EM_REPLACESEL || ((cut || clear || backspace || typed) && selection.to > selection.from);
    if (FEditDepth == 0 && replacing && (SendMessageW(hwnd, EM_GETOPTIONS, 0, 0) & ECO_READONLY) == 0) {
        // A large replacement of the selection is made without the rich edit's per-line cost.
        const std::size_t lines = LineCount(hwnd), last = LineOf(hwnd, selection.to);
        const std::size_t selectedLines = last - std::min(last, LineOf(hwnd, selection.from));
        std::wstring text;
        if (paste && (msg != EM_PASTESPECIAL || wParam == CF_UNICODETEXT || wParam == CF_TEXT || wParam == 0))
            text = ClipboardText(FHandle);
        else if (msg == EM_REPLACESEL && lParam != 0)
            text = reinterpret_cast<const wchar_t*>(lParam);
        else if (typed)
            text.assign(1, static_cast<wchar_t>(wParam));
        if ((!paste || !text.empty()) &&
            ReplacementIsSooner(lines, selectedLines, lines - std::min(lines, last + 1), LineEnds(text))) {
            if (cut)
                DefSubclassProc(hwnd, WM_COPY, 0, 0);
            FBackspaceDone = backspace;
            ReplaceSelection(text, true);
            return 0;
        }
    }
    // Any other edit: the state before it is noted, and the change event finds the lines it touched.
    if (FEditDepth++ == 0)
        NoteEditorState();
    const bool undoing = undo || redo;
    FUndoDepth += undoing ? 1 : 0;
    const AtExit leave([this, undoing] {
        FUndoDepth -= undoing ? 1 : 0;
        if (--FEditDepth == 0)
            FEditBeforeKnown = false;
    });
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

void TForm1::ReplaceSelection(const std::wstring& text, bool undoable)
{
    DropRedoEditor();
    NoteEditorState();
    const EditorState before = FEditBefore;
    // The new text goes into a new editor, always at its end, where no line stands behind it, and the
    // new editor takes the old one's place.
    const std::wstring behind = TextRange(FEditor, before.selection.to, before.length);
    HWND fresh = NewEditor();
    try {
        AppendInPieces(fresh, TextRange(FEditor, 0, before.selection.from));
        AppendInPieces(fresh, text);
        AppendInPieces(fresh, behind);
        const std::size_t length = TextLength(fresh);
        const std::size_t caret = length - std::min(length, behind.size());
        SendMessageW(fresh, EM_SETSEL, caret, caret);
    } catch (...) {
        DestroyWindow(fresh);
        throw;
    }
    const HWND old = FEditor;
    PutEditorInPlace(fresh);
    // The replacement may run inside one of the old editor's own messages (a paste): it goes afterwards,
    // and the one kept for an undo before it with it.
    const HWND kept = FReplacedEditor;
    FReplacedEditor = undoable ? old : nullptr;
    for (const HWND editor : {undoable ? kept : old, undoable ? nullptr : kept}) {
        if (editor != nullptr)
            PostMessageW(FHandle, WM_DESTROYOLDEDITOR, reinterpret_cast<WPARAM>(editor), 0);
    }
    // The rows follow as after any edit, from the state before it.
    FEditBefore = before;
    FEditBeforeKnown = true;
    const AtExit forget([this] { FEditBeforeKnown = false; });
    RichEdit1LinesChange();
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

void TForm1::BringBackHiddenEditor(HWND& hidden, HWND& keepCurrent)
{
    const HWND back = hidden;
    const HWND current = FEditor;
    hidden = nullptr;
    if (!IsWindow(back))
        return;
    PutEditorInPlace(back);
    // This may run inside one of the current editor's own messages: an editor let go goes afterwards.
    if (keepCurrent != nullptr)
        PostMessageW(FHandle, WM_DESTROYOLDEDITOR, reinterpret_cast<WPARAM>(keepCurrent), 0);
    keepCurrent = current;
    // Every row again: the two texts may differ anywhere.
    FEditBeforeKnown = false;
    RichEdit1LinesChange();
}

void TForm1::DropRedoEditor()
{
    if (FRedoEditor == nullptr)
        return;
    const HWND dropped = FRedoEditor;
    FRedoEditor = nullptr;
    PostMessageW(FHandle, WM_DESTROYOLDEDITOR, reinterpret_cast<WPARAM>(dropped), 0);
}

void TForm1::ContextMenu(HWND control, POINT at)
{
    HMENU popup = control == FEditor     ? PopupMenu2
                  : control == ListView1 ? PopupMenu1
                  : control == RichEdit1 ? PopupMenu3
                  : control == ListView2 ? PopupMenu4
                                         : nullptr;
    if (popup == nullptr)
        return;
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the control's corner
        RECT r{};
        GetWindowRect(control, &r);
        at = {r.left + 8, r.top + 8};
    }
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, FHandle, nullptr);
}

void TForm1::Command(UINT id)
{
    switch (id) {
        case ID_N7:
        case ID_O1:
        case ID_TOOLBUTTON1: ToolButton1Click(); break;
        case ID_S1:
        case ID_S2:
        case ID_TOOLBUTTON2: ToolButton2Click(); break;
        case ID_N3: N3Click(); break;
        case ID_N5:
        case ID_N4: CopyResults(); break;
        case ID_N1: N1Click(); break;
        case ID_N8: SendMessageW(FEditor, WM_CUT, 0, 0); break;
        case ID_N9: SendMessageW(FEditor, WM_COPY, 0, 0); break;
        case ID_P1: SendMessageW(FEditor, EM_PASTESPECIAL, CF_UNICODETEXT, 0); break;
        case ID_N11: SendMessageW(FEditor, EM_SETSEL, 0, -1); break;
        case ID_N14: SendMessageW(RichEdit1, WM_COPY, 0, 0); break;
        case ID_N15: N15Click(); break;
        case ID_N17: CopySummary(); break;
        default: break;
    }
}

LRESULT TForm1::Notify(const NMHDR& header)
{
    if (header.hwndFrom == PageControl1 && header.code == TCN_SELCHANGE) {
        ShowPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    if (header.hwndFrom == ListView1 && header.code == LVN_GETDISPINFOW) {
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        if ((info.item.mask & LVIF_TEXT) != 0 && info.item.iItem >= 0 &&
            static_cast<std::size_t>(info.item.iItem) < FTable.RowCount()) {
            bool utf8 = false;
            const std::string_view cell =
                FTable.Cell(static_cast<std::size_t>(info.item.iItem), info.item.iSubItem == 0 ? 0 : 1, utf8);
            FCellText = utf8 ? Utf8ToWide(cell) : Cp932ToWide(cell);
            // Tabs and line ends would show as boxes; the list shows the line as one cell.
            info.item.pszText = FCellText.data();
        }
        return 0;
    }
    if (header.hwndFrom == ListView2 && header.code == LVN_GETDISPINFOW) {
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        if ((info.item.mask & LVIF_TEXT) != 0 && info.item.iItem >= 0 &&
            static_cast<std::size_t>(info.item.iItem) < FSummary.rows.size()) {
            const zarn::SummaryRow& row = FSummary.rows[static_cast<std::size_t>(info.item.iItem)];
            FCellText = info.item.iSubItem == 0   ? Cp932ToWide(row.label)
                        : info.item.iSubItem == 1 ? std::to_wstring(row.count)
                                                  : Cp932ToWide(zarn::FormatShare(row.count, FSummary.total));
            info.item.pszText = FCellText.data();
        }
        return 0;
    }
    if (header.hwndFrom == ListView1 && header.code == LVN_COLUMNCLICK) {
        ListView1ColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return 0;
    }
    if (header.code == TTN_GETDISPINFOW) {
        auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        if (tip.hdr.idFrom == ID_TOOLBUTTON1)
            tip.lpszText = const_cast<wchar_t*>(WideText(texts::kOpenListHint));
        if (tip.hdr.idFrom == ID_TOOLBUTTON2)
            tip.lpszText = const_cast<wchar_t*>(WideText(texts::kSaveResultsHint));
        return 0;
    }
    return 0;
}

bool TForm1::TranslateShortcut(const MSG& msg)
{
    if (MoveFocusByKey(*this, msg))
        return true;
    if (msg.message != WM_KEYDOWN || (GetKeyState(VK_CONTROL) & 0x8000) == 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) {
        return false;
    }
    const HWND focus = GetFocus();
    // The focused control's popup menu is asked first, then the main menu; a main-menu shortcut runs the
    // enabling handler of its submenu first, and a disabled item does nothing.
    const auto mainMenuItem = [this](UINT id) {
        N2Click();
        if ((GetMenuState(FToolsMenu, id, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)) == 0)
            Command(id);
        return true;
    };
    switch (msg.wParam) {
        case 'C':
            if (focus == FEditor || focus == RichEdit1)
                return false;  // the control's own copy (N9, N14)
            if (focus == ListView1) {
                Command(ID_N4);
                return true;
            }
            if (focus == ListView2) {
                Command(ID_N17);
                return true;
            }
            return mainMenuItem(ID_N5);
        case 'S':
            if (focus == ListView1) {
                Command(ID_S2);
                return true;
            }
            return mainMenuItem(ID_S1);
        case 'O': Command(focus == FEditor ? ID_O1 : ID_N7); return true;
        default: return false;
    }
}

// --- the commands ---------------------------------------------------------------------------------------

void TForm1::LoadDictionaries()
{
    const std::filesystem::path dir = FOptions.pluginDir.empty() ? zarn::DefaultPluginDir() : FOptions.pluginDir;
    ForgetDataSets();
    try {
        zarn::LoadDictionaries(FDict, *this, zarn::messages::kApplicationTitle, dir);
    } catch (...) {
        FFlatDict.Rebuild(FDict);  // resolution follows whatever the tree holds, also after a failed load
        SetWindowTextW(FCaution, CautionText().c_str());
        throw;
    }
    FFlatDict.Rebuild(FDict);
    SetWindowTextW(FCaution, CautionText().c_str());
}

std::wstring TForm1::CautionText() const
{
    const std::filesystem::path dir = FOptions.pluginDir.empty() ? zarn::DefaultPluginDir() : FOptions.pluginDir;
    return Cp932ToWide(zarn::BuildCaution(DataSetDates(), dir));
}

std::wstring TForm1::CountsText() const
{
    return Cp932ToWide(zarn::TallyText(FTable.Tally()));
}

std::vector<zarn::ResultRow> TForm1::BuildRows(std::string_view text)
{
    std::vector<zarn::ResultRow> rows = zarn::BuildResultRows(
        text, [this](std::string_view line) { return zarn::ResolveLine(FFlatDict, line, FReading); });
    // Resolving any line brings the results page to the front.
    if (!rows.empty())
        ShowPage(0);
    return rows;
}

void TForm1::RichEdit1Change()
{
    BeginBusy();
    // The old rows go first, so a million of them are never held twice.
    FRowsCurrent = false;
    FTable.BeginLineRows();
    ListView_SetItemCountEx(ListView1, 0, 0);
    try {
        FTable.AddLineRows(BuildRows(EditorTextToUtf8(WindowText(FEditor))));
        FRowsCurrent = true;
    } catch (...) {
        FTable.EndLineRows(FSorting);
        RefreshList();
        EndBusy();
        throw;
    }
    FTable.EndLineRows(FSorting);
    RefreshList();
    EndBusy();
}

void TForm1::RichEdit1LinesChange()
{
    if (!FRowsCurrent || !FEditBeforeKnown) {
        // A change the window cannot place (the whole text set, or the first one): every row again.
        RichEdit1Change();
        return;
    }
    BeginBusy();
    try {
        const EditorState& before = FEditBefore;
        const zarn::TextSelection selection = Selection(FEditor);
        const std::size_t length = TextLength(FEditor);
        const std::size_t lines = LineCount(FEditor);
        const zarn::EditSpan span = zarn::EditedSpan(before.selection, before.length, selection, length);
        const std::optional<LinesAround> around = ReadLinesAround(FEditor, span.from, span.newEnd, length);
        FRowsCurrent = false;  // until the rows follow the new text
        if (around) {
            const std::wstring& text = around->text;
            const bool reachesEnd = around->start + text.size() == length;
            // The line of the edit: counted back from the last line when the lines read reach the end
            // of the text (as when a list is typed at its end), otherwise asked for, which makes the
            // rich edit walk its text from the start.
            const std::size_t breaksBehind =
                reachesEnd ? static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\r')) : 0;
            const std::size_t first =
                reachesEnd && breaksBehind < lines ? lines - 1 - breaksBehind : LineOf(FEditor, span.from);
            const auto edited = text.begin() + static_cast<std::ptrdiff_t>(span.newEnd - around->start);
            const std::size_t lastNew = first + static_cast<std::size_t>(std::count(text.begin(), edited, L'\r'));
            // Whether a line end closes the text: read here when the lines reach its end, otherwise
            // unchanged by the edit, and then the old rows tell (a final empty line is no row).
            const std::size_t oldRows = FTable.RowCount();
            const bool lastLineEmpty =
                reachesEnd ? length == 0 || text.empty() || text.back() == L'\r' : before.lines == oldRows + 1;
            // The lines behind the span are the same in both texts, so the old text had as many behind it.
            if (lastNew + before.lines >= lines + first &&
                (reachesEnd || before.lines == oldRows || before.lines == oldRows + 1)) {
                const std::size_t lastOld = lastNew + before.lines - lines;
                const zarn::LineChange change = zarn::RowsOfLineEdit(first, lastOld - first + 1, lastNew - first + 1,
                                                                     oldRows, lines - (lastLineEmpty ? 1 : 0));
                // A new text as a whole is built as a whole: the old rows go first.
                if (change.first > 0 || change.removed < oldRows) {
                    // The added lines are the first change.added lines of the text read.
                    std::size_t to = 0;
                    for (std::size_t line = 0; line < change.added && to < text.size(); ++line) {
                        const std::size_t lineEnd = text.find(L'\r', to);
                        to = lineEnd == std::wstring::npos ? text.size() : lineEnd + 1;
                    }
                    std::string changed = EditorTextToUtf8(std::wstring_view(text).substr(0, to));
                    if (!changed.empty() && changed.back() != '\n')
                        changed += '\n';
                    if (FTable.ReplaceLines(change.first, change.removed, BuildRows(changed), FSorting))
                        FRowsCurrent = true;
                }
            }
        }
    } catch (...) {
        RefreshList();
        EndBusy();
        throw;
    }
    if (!FRowsCurrent) {
        EndBusy();
        RichEdit1Change();
        return;
    }
    RefreshList();
    EndBusy();
}

void TForm1::NoteEditorState()
{
    FEditBefore.selection = Selection(FEditor);
    FEditBefore.length = TextLength(FEditor);
    FEditBefore.lines = LineCount(FEditor);
    FEditBeforeKnown = true;
}

void TForm1::RefreshList()
{
    // The counts stand in status panel 0 while the progress bar is hidden there.
    SendMessageW(StatusBar1, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(CountsText().c_str()));
    // The list view draws its scroll bars at once when told its count (Wine's, about 10 ms): not
    // when the count stays, as while a number is typed within its line.
    SetItemCount(ListView1, FTable.RowCount());
    InvalidateRect(ListView1, nullptr, FALSE);
    UpdateSortArrows();
    // The summary page follows every rebuild of the rows.
    FSummary = FTable.CarrierSummary();
    SetItemCount(ListView2, FSummary.rows.size());
    InvalidateRect(ListView2, nullptr, FALSE);
}

void TForm1::UpdateSortArrows()
{
    HWND header = ListView_GetHeader(ListView1);
    for (int column = 0; column < 2; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == FSorting.column)
            item.fmt |= FSorting.ascending[column] != 0 ? HDF_SORTUP : HDF_SORTDOWN;
        SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
    }
}

void TForm1::ListView1ColumnClick(int column)
{
    if (column < 0 || column > 1)
        return;
    BeginBusy();
    FSorting.column = column;
    FSorting.ascending[column] = FSorting.ascending[column] != 0 ? 0 : 1;
    FTable.SortRows(FSorting);
    RefreshList();
    EndBusy();
}

void TForm1::N1Click()
{
    BeginBusy();
    FSorting.column = -1;
    try {
        RichEdit1Change();
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::N2Click()
{
    // The Tools menu's save and copy work only while the results page is the one shown.
    const bool resultsShown = SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) == 0;
    EnableMenuItem(FToolsMenu, ID_S1, MF_BYCOMMAND | (resultsShown ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(FToolsMenu, ID_N5, MF_BYCOMMAND | (resultsShown ? MF_ENABLED : MF_GRAYED));
}

void TForm1::N3Click()
{
    FDict.Clear();
    LoadDictionaries();
    RichEdit1Change();
}

void TForm1::N15Click()
{
    FReading = FReading == zarn::Reading::Lenient ? zarn::Reading::Exact : zarn::Reading::Lenient;
    const bool lenient = FReading == zarn::Reading::Lenient;
    CheckMenuItem(FToolsMenu, ID_N15, MF_BYCOMMAND | (lenient ? MF_CHECKED : MF_UNCHECKED));
    SaveLenientSetting(FOptions.settingsKey, lenient);
    ShowReadingInStatusBar();
    // Whoever turns the reading over while looking at the summary wants to see it change there.
    const bool summaryShown = SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) == 2;
    RichEdit1Change();
    if (summaryShown)
        ShowPage(2);
}

void TForm1::ShowReadingInStatusBar()
{
    const wchar_t* text = FReading == zarn::Reading::Lenient ? WideText(texts::kLenientStatus) : L"";
    SendMessageW(StatusBar1, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(text));
}

void TForm1::PopupMenu2Popup()
{
    const bool selection = HasSelection(FEditor);
    EnableMenuItem(PopupMenu2, ID_N8, MF_BYCOMMAND | (selection ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(PopupMenu2, ID_N9, MF_BYCOMMAND | (selection ? MF_ENABLED : MF_GRAYED));
}

void TForm1::PopupMenu3Popup()
{
    EnableMenuItem(PopupMenu3, ID_N14, MF_BYCOMMAND | (HasSelection(RichEdit1) ? MF_ENABLED : MF_GRAYED));
}

void TForm1::RichEditDD1Drop(const std::vector<std::wstring>& filelist)
{
    if (filelist.empty())
        return;
    const std::wstring& path = filelist.front();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ShowMessage(Quoted(path) + WideText(texts::kNotAFile));
        return;
    }
    BeginBusy();
    try {
        // Read whole before the editor changes: a file that cannot be read leaves the editor as it was.
        const std::string text = zarn::DecodeUnknownText(ReadWholeFile(path));
        // The whole content replaced: the list follows it once.
        SendMessageW(FEditor, EM_SETSEL, 0, -1);
        ReplaceSelection(Utf8ToWide(text), false);
        SendMessageW(FEditor, EM_SETSEL, 0, 0);
        SendMessageW(FEditor, EM_SCROLLCARET, 0, 0);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::ToolButton1Click()
{
    // OpenDialog1: all files; read-only box hidden, path and file must exist, resizable.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FHandle;
    static const std::wstring filter = DialogFilter(texts::kAllFilesFilter, L"*.*");
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
    if (!RunFileDialog(dialog, false))
        return;
    file.resize(wcslen(file.c_str()));
    RichEditDD1Drop({file});
}

void TForm1::ToolButton2Click()
{
    // SaveDialog1: default extension tsv, the two filters, asks before overwriting, read-only box
    // hidden, path must exist, resizable; the proposed name is today's date.
    std::wstring file = TodayTsvName();
    file.resize(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = FHandle;
    static const std::wstring filters =
        DialogFilter(texts::kTsvFilesFilter, L"*.tsv") + DialogFilter(texts::kAllFilesFilter, L"*.*");
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrDefExt = L"tsv";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
    if (!RunFileDialog(dialog, true))
        return;
    file.resize(wcslen(file.c_str()));
    SaveResults(file);
}

void TForm1::SaveResults(const std::wstring& path)
{
    // Code page 932 as the system writes it; a list holding characters that code page 932 lacks is
    // offered as UTF-8 instead, so nothing the user typed is lost.
    std::string bytes;
    const std::vector<zarn::ResultRow>& rows = FTable.Rows();
    if (zarn::AnyUnmappable(rows)) {
        const int answer = MessageBoxW(FHandle, WideText(texts::kShiftJisQuestionShort),
                                       WideText(zarn::messages::kApplicationTitle), MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return;
        bytes = zarn::FormatRowsTsvUtf8(rows);
    } else {
        bytes = zarn::FormatRowsTsv(rows);
    }
    BeginBusy();
    try {
        WriteFileReplacing(path, bytes);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::CopyResults()
{
    BeginBusy();
    // Unicode text: result TAB line CR LF per row, each row's typed line where code page 932 lacks it.
    const std::wstring text = Utf8ToWide(zarn::FormatRowsTsvUtf8(FTable.Rows()));
    try {
        CopyToClipboard(text);
    } catch (...) {
        EndBusy();
        throw;
    }
    EndBusy();
}

void TForm1::CopySummary()
{
    CopyToClipboard(Cp932ToWide(zarn::FormatSummaryTsv(FSummary, "\r\n")));
}

void TForm1::CopyToClipboard(const std::wstring& text)
{
    bool copied = false;
    if (OpenClipboard(FHandle)) {
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        if (memory != nullptr) {
            void* target = GlobalLock(memory);
            std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(memory);
            copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!copied)
                GlobalFree(memory);
        }
        CloseClipboard();
    }
    if (!copied)
        throw UiError(WideText(texts::kClipboardFailed) + SystemErrorText(GetLastError()));
}

// --- zarn::LoaderHost ---------------------------------------------------------------------------------

void TForm1::BeginInfoUpdate()
{
    SendMessageW(RichEdit1, WM_SETREDRAW, FALSE, 0);
    FInfoText.clear();
    FInfoLines = 0;
}

void TForm1::ClearInfo()
{
    FInfoText.clear();
    FInfoLines = 0;
}

void TForm1::AppendInfoLine(std::string_view cp932)
{
    if (FInfoLines++ > 0)
        FInfoText += L"\r\n";
    FInfoText += Cp932ToWide(cp932);
}

void TForm1::EndInfoUpdate()
{
    SetWindowTextW(RichEdit1, FInfoText.c_str());
    SendMessageW(RichEdit1, WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on also shows the control: only the page shown keeps it visible.
    ShowPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
    SendMessageW(RichEdit1, EM_SETSEL, 0, 0);
    SendMessageW(RichEdit1, EM_SCROLLCARET, 0, 0);
    InvalidateRect(RichEdit1, nullptr, TRUE);
}

void TForm1::ShowProgress(int maximum)
{
    FProgressMax = maximum;
    FProgressPos = 0;
    FProgressPainted = GetTickCount64();
    SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, maximum);
    SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
    ShowWindow(ProgressBar1, SW_SHOW);
    UpdateWindow(StatusBar1);
}

void TForm1::StepProgress()
{
    ++FProgressPos;
    // Painted at most every 40 ms and at the end: the bar advances visibly, and a repaint per row does
    // not slow the load down.
    const ULONGLONG now = GetTickCount64();
    if (now - FProgressPainted >= 40 || FProgressPos == FProgressMax) {
        FProgressPainted = now;
        SendMessageW(ProgressBar1, PBM_SETPOS, FProgressPos, 0);
        UpdateWindow(StatusBar1);
    }
}

void TForm1::HideProgress()
{
    ShowWindow(ProgressBar1, SW_HIDE);
    UpdateWindow(StatusBar1);
}

void TForm1::SetStatusText(std::string_view cp932)
{
    SendMessageW(StatusBar1, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Cp932ToWide(cp932).c_str()));
    UpdateWindow(StatusBar1);
}

void TForm1::ShowBusy(bool busy)
{
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

}  // namespace zarn::win
