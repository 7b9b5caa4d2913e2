#include "ZarnWinForm.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "WinColumnQuestion.h"
#include "WinQuestions.h"
#include "WinSystem.h"
#include "WinText.h"
#include "ZarnError.h"
#include "ZarnMessages.h"
#include "ZarnTally.h"
#include "ZarnVersion.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

constexpr wchar_t kWindowClass[] = L"TForm1";

// Tells a list view its number of rows when that differs from what it has, keeping the scroll
// position. An unchanged count causes no repaint, so a caller whose cells may have changed must
// invalidate the list itself.
void SetItemCount(HWND listView, std::size_t count)
{
    if (static_cast<std::size_t>(std::max(0, ListView_GetItemCount(listView))) != count)
        ListView_SetItemCountEx(listView, static_cast<int>(count), LVSICF_NOSCROLL);
}

}  // namespace

TForm1::TForm1(TForm1Options options) : FOptions(std::move(options))
{
    ShowMessage = [this](const std::wstring& text) {
        MessageBoxW(FHandle, text.c_str(), WideText(zarn::messages::kApplicationTitle), MB_OK | MB_ICONINFORMATION);
    };
    ShowWarning = [this](const std::wstring& text) {
        MessageBoxW(FHandle, text.c_str(), WideText(zarn::messages::kApplicationTitle), MB_OK | MB_ICONWARNING);
    };
    RunFileDialog = [](OPENFILENAMEW& dialog, bool save) {
        return (save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)) != FALSE;
    };
    AskSaveEncoding = [this](const zarn::UnmappableLines& lines) { return ShiftJisSaveQuestion(FHandle, lines); };
    FSession.questions.saveEncoding = [this](const zarn::UnmappableLines& lines) { return AskSaveEncoding(lines); };
    AskPhoneColumn = [this](const std::vector<std::wstring>& names) { return AskColumnInDialog(FHandle, names); };
    AskToLoadNotText = [this](const std::wstring& question) {
        return MessageBoxW(FHandle, question.c_str(), WideText(zarn::messages::kApplicationTitle),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };

    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        // The application icon in the sizes the system asks for (the title bar's and the task bar's).
        windowClass.hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm =
            static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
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
    // FHandle is null when WM_DESTROY has already run, as after the user closed the window.
    // Otherwise the link to this object is cut first, so that the messages DestroyWindow sends get
    // the default handling and do not reach an object being destroyed.
    if (FHandle != nullptr) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    // The popup menus are attached to no window, so DestroyWindow leaves them alive. The image
    // list and the font go last, after the controls that use them.
    for (HMENU popup : {PopupMenu1, PopupMenu2, PopupMenu3, PopupMenu4})
        DestroyMenu(popup);
    if (ImageList1 != nullptr)
        ImageList_Destroy(ImageList1);
    if (FFont != nullptr)
        DeleteObject(FFont);
}

void TForm1::Show(int showCommand)
{
    // FormShow: open under the mouse (wholly on its monitor), then post the deferred first load.
    PlaceUnderMouse();
    const bool normal = showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT || showCommand == SW_SHOW;
    ShowWindow(FHandle, FOpenMaximized && normal ? SW_SHOWMAXIMIZED : showCommand);
    UpdateWindow(FHandle);
    // The user types at once: the caret in the editor, the untouched placeholder selected.
    SetFocus(FEditor);
    SendMessageW(FEditor, EM_SETSEL, 0, static_cast<LPARAM>(TextLength(FEditor)));
    PostMessageW(FHandle, WM_LOADDICTIONARIES, 0, 0);
}

// --- message dispatch ------------------------------------------------------------------------------------

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The first message to carry the creation parameters. FHandle is set here because handlers
    // need it before CreateWindowExW returns; anything sent earlier, such as the first
    // WM_GETMINMAXINFO, finds no object and gets the default handling.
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
    } catch (...) {
        self->ReportError(Utf8ToWide(zarn::CurrentErrorMessage()));
    }
    return 0;
}

void TForm1::ReportError(const std::wstring& text)
{
    // Whatever a failed handler left raised or shown (the wait cursor, a load's progress) is put right first.
    FLoaderHost.EndLoad();
    ShowMessage(text);
}

LRESULT TForm1::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
        case WM_SIZE:
            if (ToolBar1 != nullptr && FEditor != nullptr)
                FormResize();
            return 0;
        case WM_GETMINMAXINFO:
            if (ToolBar1 != nullptr && StatusBar1 != nullptr && ListView1 != nullptr && PageControl1 != nullptr)
                MinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_COMMAND:
            if (CommandMessage(wParam, lParam))
                return 0;
            break;
        case WM_NOTIFY: return Notify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_MEASUREITEM:
            if (MeasureMenuItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (DrawMenuItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ||
                DrawNote(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_INITMENUPOPUP: MenuOpens(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_CONTEXTMENU:
            ContextMenu(reinterpret_cast<HWND>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LOADDICTIONARIES:
            // WMLoadDictionaries: the first load, once the window has appeared and the event loop runs.
            LoadDictionaries();
            if (FLoadCancelled)
                ShowLoadWord();
            ReportLoadProblems();
            return 0;
        case WM_SETCURSOR:
            if (SetMouseCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam)))
                return TRUE;
            break;
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED: SplitterMouse(msg, lParam); return 0;
        case WM_SETFOCUS: SetFocus(FEditor); return 0;
        case WM_CLOSE:
            // A close that comes during a load (sent from elsewhere) stops the load; the window stays.
            if (FLoaderHost.Loading()) {
                FLoaderHost.RequestCancel();
                return 0;
            }
            // FormClose: the next start opens at this size.
            RememberWindowSize();
            DestroyWindow(FHandle);
            return 0;
        case WM_DESTROY:
            // The program ends with its window.
            FHandle = nullptr;
            PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefWindowProcW(FHandle, msg, wParam, lParam);
}

bool TForm1::CommandMessage(WPARAM wParam, LPARAM lParam)
{
    // The comparison is with the editor now in place, so a change reported by another one, such as
    // a hidden editor, neither disarms the placeholder nor moves the rows.
    if (reinterpret_cast<HWND>(lParam) == FEditor && HIWORD(wParam) == EN_CHANGE) {
        FPlaceholderArmed = false;
        FSwap.EditorChanged();
        return true;
    }
    // A menu or accelerator command has no control handle, and a toolbar button brings the
    // toolbar's; both carry the command's number in the low word.
    if (lParam == 0 || reinterpret_cast<HWND>(lParam) == ToolBar1) {
        Command(LOWORD(wParam));
        return true;
    }
    return false;
}

// Runs before the menu appears, so a handler can still bring its items up to date. A menu not
// named here opens as it stands.
void TForm1::MenuOpens(HMENU menu)
{
    if (menu == FToolsMenu)
        N2Click();
    if (menu == PopupMenu2)
        PopupMenu2Popup();
    if (menu == PopupMenu3)
        PopupMenu3Popup();
}

void TForm1::DestroyEditor(HWND editor)
{
    if (editor != FEditor && IsWindow(editor) && GetParent(editor) == FHandle)
        DestroyWindow(editor);
}

bool TForm1::SetMouseCursor(HWND under, UINT hitTest)
{
    if (FLoaderHost.Busy() && under != CancelButton1) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return true;
    }
    if (hitTest == HTCLIENT && under == FHandle) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));  // only the splitter shows the main window's client
        return true;
    }
    return false;
}

void TForm1::SplitterMouse(UINT msg, LPARAM lParam)
{
    switch (msg) {
        case WM_LBUTTONDOWN:
            FSplitting = true;
            SetCapture(FHandle);
            break;
        case WM_MOUSEMOVE:
            if (FSplitting) {
                RECT client{};
                GetClientRect(FHandle, &client);
                MoveSplitter(GET_X_LPARAM(lParam), client.right);
                // The pages follow the mouse; the editor gets its new size once the drag ends: a rich
                // edit lays every line out again at each change of its size, for a long text far slower
                // than the mouse moves.
                FormResize(false);
            }
            break;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (FSplitting) {
                FSplitting = false;
                if (msg == WM_LBUTTONUP)
                    ReleaseCapture();
                FormResize();
                RememberEditorShare();
            }
            break;
        default: break;
    }
}

LRESULT CALLBACK TForm1::EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR selfData)
{
    auto* self = reinterpret_cast<TForm1*>(selfData);
    if (msg == WM_DROPFILES) {
        // The drop: every dropped path, then OnDrop.
        const std::vector<std::wstring> filelist = TakeDroppedFiles(reinterpret_cast<HDROP>(wParam));
        // Messages of the editor do not come through WindowProc and its catch, so a failure of the
        // drop is reported here.
        try {
            self->RichEditDD1Drop(filelist);
        } catch (...) {
            self->ReportError(Utf8ToWide(zarn::CurrentErrorMessage()));
        }
        return 0;
    }
    if (msg == WM_CONTEXTMENU) {
        self->ContextMenu(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    if (msg == WM_SETFOCUS) {
        // The editor handles the focus first, so PlaceholderFocused works on one that already has
        // it.
        const LRESULT result = self->FSwap.Edit(hwnd, msg, wParam, lParam);
        self->PlaceholderFocused(hwnd);
        return result;
    }
    // True means the placeholder used up the mouse message, and the editor does not see it.
    if (self->PlaceholderMouse(hwnd, msg))
        return 0;
    return self->FSwap.Edit(hwnd, msg, wParam, lParam);
}

LRESULT TForm1::Notify(const NMHDR& header)
{
    if (header.hwndFrom == PageControl1 && header.code == TCN_SELCHANGE) {
        ShowPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    if (header.code == LVN_GETDISPINFOW && (header.hwndFrom == ListView1 || header.hwndFrom == ListView2)) {
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        if (header.hwndFrom == ListView1)
            ResultCell(info);
        else
            SummaryCell(info);
        return 0;
    }
    if (header.hwndFrom == ListView1 && header.code == NM_CUSTOMDRAW)
        return ResultDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
    if (header.hwndFrom == ListView2 && header.code == NM_CUSTOMDRAW)
        return SummaryDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
    if (header.hwndFrom == ListView1 && header.code == LVN_COLUMNCLICK) {
        ListView1ColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return 0;
    }
    if (header.hwndFrom == StatusBar1 && header.code == NM_CLICK &&
        reinterpret_cast<const NMMOUSE&>(header).dwItemSpec == kLenientOfferPanel) {
        LenientOfferClick();
        return TRUE;
    }
    if (header.hwndFrom == StatusBar1 && header.code == NM_CLICK &&
        reinterpret_cast<const NMMOUSE&>(header).dwItemSpec == kDataSetOfferPanel) {
        DataSetOfferClick();
        return TRUE;
    }
    if (header.code == TTN_GETDISPINFOW) {
        auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        if (TipText(tip))
            return 0;
        if (tip.hdr.idFrom == ID_TOOLBUTTON1)
            tip.lpszText = const_cast<wchar_t*>(WideText(texts::kOpenListHint));
        if (tip.hdr.idFrom == ID_TOOLBUTTON2)
            tip.lpszText =
                const_cast<wchar_t*>(WideText(SummaryShown() ? texts::kSaveSummaryHint : texts::kSaveResultsHint));
        return 0;
    }
    return 0;
}

void TForm1::ResultCell(NMLVDISPINFOW& info)
{
    // The list may ask for something other than text, or for a row that the table no longer has
    // because it shrank before the list was told; the request is then left unanswered.
    if ((info.item.mask & LVIF_TEXT) != 0 && info.item.iItem >= 0 &&
        static_cast<std::size_t>(info.item.iItem) < FTable.RowCount()) {
        bool utf8 = false;
        const std::string_view cell =
            FTable.Cell(static_cast<std::size_t>(info.item.iItem), info.item.iSubItem == 0 ? 0 : 1, utf8);
        // Cell reports through utf8 which encoding it returned. The result is kept in a member
        // because the list view reads the pointer after this function has returned, which a local
        // string would not survive; the next cell overwrites it.
        FCellText = utf8 ? Utf8ToWide(cell) : Cp932ToWide(cell);
        info.item.pszText = FCellText.data();
    }
}

void TForm1::SummaryCell(NMLVDISPINFOW& info)
{
    if ((info.item.mask & LVIF_TEXT) != 0 && info.item.iItem >= 0 &&
        static_cast<std::size_t>(info.item.iItem) < FSummary.rows.size()) {
        const zarn::SummaryRow& row = FSummary.rows[static_cast<std::size_t>(info.item.iItem)];
        // Column 0 is the label, 1 the count and any other the row's share of the total. FCellText
        // is shared with ResultCell, for the same reason of lifetime.
        FCellText = info.item.iSubItem == 0   ? Cp932ToWide(row.label)
                    : info.item.iSubItem == 1 ? Cp932ToWide(zarn::GroupedCount(row.count))
                                              : Cp932ToWide(zarn::FormatShare(row.count, FSummary.total));
        info.item.pszText = FCellText.data();
    }
}

// --- layout and what the controls show --------------------------------------------------------------------

void TForm1::FormResize(bool sizeEditor)
{
    RECT client{};
    GetClientRect(FHandle, &client);
    SendMessageW(ToolBar1, TB_AUTOSIZE, 0, 0);
    SendMessageW(StatusBar1, WM_SIZE, 0, 0);
    SizeStatusParts();
    // The status bar paints only what it thinks changed: the size grip of the old width would stay
    // painted in the middle of the bar.
    InvalidateRect(StatusBar1, nullptr, TRUE);
    RECT bar{}, status{};
    GetWindowRect(ToolBar1, &bar);
    GetWindowRect(StatusBar1, &status);
    const int top = bar.bottom - bar.top;
    const int bottom = client.bottom - (status.bottom - status.top);
    const int height = bottom > top ? bottom - top : 0;
    const int editorWidth = EditorWidth(client.right);
    RECT editorNow{};
    GetWindowRect(FEditor, &editorNow);
    if (sizeEditor) {
        SetWindowRgn(FEditor, nullptr, TRUE);
        MoveWindow(FEditor, 0, top, editorWidth, height, TRUE);
    } else if (editorWidth < editorNow.right - editorNow.left) {
        // Until the drag ends, an editor wider than its new place is only cut off where the pages begin.
        SetWindowRgn(FEditor, CreateRectRgn(0, 0, editorWidth, editorNow.bottom - editorNow.top), TRUE);
    } else {
        SetWindowRgn(FEditor, nullptr, TRUE);
    }
    const int pagesLeft = editorWidth + kSplitterWidth;
    MoveWindow(PageControl1, pagesLeft, top, std::max(0, static_cast<int>(client.right) - pagesLeft), height, TRUE);
    RECT page{pagesLeft, top, client.right, top + height};
    SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const LONG width = std::max(0L, page.right - page.left);
    const LONG pageHeight = std::max(0L, page.bottom - page.top);
    // The note wraps to as many lines as it needs, as long as the list keeps its header and three rows (two
    // lines at least); what does not fit then ends in "…", and its tool-tip holds the whole text.
    const LONG cautionHeight = std::min<LONG>(
        pageHeight, FitNotes(static_cast<int>(width) - 2,
                             std::max(2 * FFontHeight, static_cast<int>(pageHeight) - ListLeastHeight() - 4)) +
                        4);
    // Each control is painted whole where it lands: the notes do not repaint themselves when resized, and
    // copied old pixels would leave pieces of the text as it wrapped before.
    SetWindowPos(ListView1, HWND_TOP, page.left, page.top, width, pageHeight - cautionHeight, SWP_NOCOPYBITS);
    SetWindowPos(FCaution, HWND_TOP, page.left + 2, page.top + pageHeight - cautionHeight + 2, width - 2,
                 cautionHeight - 2, SWP_NOCOPYBITS);
    SetWindowPos(RichEdit1, HWND_TOP, page.left, page.top, width, pageHeight, SWP_NOCOPYBITS);
    SetWindowPos(ListView2, HWND_TOP, page.left, page.top, width, pageHeight - cautionHeight, SWP_NOCOPYBITS);
    SetWindowPos(FCaution2, HWND_TOP, page.left + 2, page.top + pageHeight - cautionHeight + 2, width - 2,
                 cautionHeight - 2, SWP_NOCOPYBITS);
    InvalidateRect(FCaution, nullptr, TRUE);
    InvalidateRect(FCaution2, nullptr, TRUE);
    // Twice: the list's scroll bars come and go with the new widths, and change the width to share.
    for (int pass = 0; pass < 2; ++pass) {
        ShareColumnWidths(ListView1);
        ShareColumnWidths(ListView2);
    }
    // The progress bar stays inside status panel 0: top 2, left 2, the bar's height - 2, the panel's width - 2,
    // less the cancel button's room at its right.
    const int barHeight = (status.bottom - status.top) - 2;
    const int cancelWidth = 4 * FFontHeight;
    MoveWindow(ProgressBar1, 2, 2, kStatusPanel0Width - 4 - cancelWidth, barHeight, TRUE);
    MoveWindow(CancelButton1, kStatusPanel0Width - cancelWidth, 2, cancelWidth, barHeight, TRUE);
}

void TForm1::ShareColumnWidths(HWND list)
{
    // The columns fill the list's width in the shares they have now: the first ones' shares at start,
    // and whatever the user made of them by dragging a header's divider.
    RECT client{};
    GetClientRect(list, &client);
    const int width = client.right - client.left;
    HWND header = ListView_GetHeader(list);
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    if (width <= 0 || columns <= 0)
        return;
    std::vector<int> widths(static_cast<std::size_t>(columns));
    int total = 0;
    for (int column = 0; column < columns; ++column)
        total += widths[static_cast<std::size_t>(column)] = std::max(1, ListView_GetColumnWidth(list, column));
    if (total == width)
        return;
    int given = 0;
    for (int column = 0; column < columns; ++column) {
        const int share =
            column + 1 == columns
                ? width - given
                : static_cast<int>(static_cast<long long>(widths[static_cast<std::size_t>(column)]) * width / total);
        ListView_SetColumnWidth(list, column, std::max(0, share));
        given += share;
    }
}

void TForm1::ShowPage(int index)
{
    // After a click the tab is already selected; a call from code has to select it. TCM_SETCURSEL
    // sends no TCN_SELCHANGE, so this does not come back here through Notify.
    if (SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0) != index)
        SendMessageW(PageControl1, TCM_SETCURSEL, index, 0);
    // Page 0 is the results with their note, 1 the information and 2 the summary with its own
    // note. The controls lie over one another, so those of the other pages must be hidden.
    ShowWindow(ListView1, index == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(FCaution, index == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(RichEdit1, index == 1 ? SW_SHOW : SW_HIDE);
    ShowWindow(ListView2, index == 2 ? SW_SHOW : SW_HIDE);
    ShowWindow(FCaution2, index == 2 ? SW_SHOW : SW_HIDE);
    ShowSaveCommand(index == 2);
}

void TForm1::RefreshList()
{
    // The counts stand in status panel 0 while the progress bar is hidden there, the offers in panels 3 and 4.
    SizeStatusParts();
    // The list view draws its scroll bars at once when told its count (Wine's, about 10 ms): not
    // when the count stays, as while a number is typed within its line.
    SetItemCount(ListView1, FTable.RowCount());
    // A vertical scroll bar that came or went with the count changes the width the columns share.
    ShareColumnWidths(ListView1);
    InvalidateRect(ListView1, nullptr, FALSE);
    UpdateSortArrows();
    // The summary page follows every rebuild of the rows.
    FSummary = FTable.CarrierSummary();
    SetItemCount(ListView2, FSummary.rows.size());
    ShareColumnWidths(ListView2);
    InvalidateRect(ListView2, nullptr, FALSE);
}

void TForm1::UpdateSortArrows()
{
    HWND header = ListView_GetHeader(ListView1);
    for (int column = 0; column < 2; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        // The format is read first so that the column's other flags, such as its alignment,
        // survive. Both arrows are cleared before one is set: sorted descending by column 1,
        // column 0 ends with none and column 1 with HDF_SORTDOWN.
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == FSession.Sort().column)
            item.fmt |= FSession.SortAscending() ? HDF_SORTUP : HDF_SORTDOWN;
        SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
    }
}

void TForm1::ShowReadingInStatusBar()
{
    // Any reading but the lenient one empties the panel; the parts are sized afterwards, when the
    // new text is in place.
    const wchar_t* text = FSession.CurrentReading() == zarn::Reading::Lenient ? WideText(texts::kLenientStatus) : L"";
    SendMessageW(StatusBar1, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(text));
    SizeStatusParts();
}

}  // namespace zarn::win
