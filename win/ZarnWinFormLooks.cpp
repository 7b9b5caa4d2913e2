// How the window's controls read: the status bar's panels sized to the counts, the tool-tips of the note and
// the result cells, the summary's share bars, the menus drawn in the window's font (the system's menu font
// may have no Japanese glyphs and no fallback), and the placeholder selected whole by the first click.
#include "ZarnWinForm.h"

#include <commctrl.h>
#include <richedit.h>
#include <usp10.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <utility>

#include "WinRichEdit.h"
#include "WinText.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

namespace texts = zarn::window_texts;

constexpr int kMenuImageSize = 16;
constexpr int kMenuPadding = 4;

// A text's width in a window's font.
int TextWidth(HWND window, HFONT font, std::wstring_view text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// A list view's custom draw asks for the list, each item, then each cell: the answer that asks for the
// cells, or none at a cell's own stage (the cell is drawn there); other stages are drawn as usual.
std::optional<LRESULT> BeforeCell(const NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: return std::nullopt;
        default: return CDRF_DODEFAULT;
    }
}

}  // namespace

// --- the status bar -----------------------------------------------------------------------------------------

namespace {

// The status panels' own tools of the note's tool-tip (by id, over each panel's rectangle).
constexpr UINT_PTR kCountsTip = 1;
constexpr UINT_PTR kOfferTip = 3;
constexpr UINT_PTR kDataSetOfferTip = 4;
// The counts keep at least this much room beside the offer; below it the offer is cut too.
constexpr int kCountsLeast = 120;

// text, or as much of its start as fits width pixels with "…" after it.
std::wstring Elided(HWND window, HFONT font, const std::wstring& text, int width)
{
    if (TextWidth(window, font, text) <= width)
        return text;
    std::size_t fits = 0, over = text.size();
    while (over - fits > 1) {
        const std::size_t middle = (fits + over) / 2;
        if (TextWidth(window, font, text.substr(0, middle) + L"\u2026") <= width)
            fits = middle;
        else
            over = middle;
    }
    if (fits > 0 && IS_HIGH_SURROGATE(text[fits - 1]))
        --fits;
    return text.substr(0, fits) + L"\u2026";
}

}  // namespace

void TForm1::SizeStatusParts()
{
    RECT client{};
    GetClientRect(FHandle, &client);
    // A panel without a text takes no room: panel 1 has the loader's texts only while a plug-in loads,
    // panel 2 the reading only when lenient, panel 3 the offer of lenient reading only while there is one.
    const auto shows = [this](int panel) { return LOWORD(SendMessageW(StatusBar1, SB_GETTEXTLENGTHW, panel, 0)) > 0; };
    const int reading = shows(2) ? kStatusPanel2Width : 0;
    const std::wstring counts = CountsText();
    const std::wstring offer = LenientOfferText();
    const int grip = GetSystemMetrics(SM_CXVSCROLL);
    const int available = std::max(0, static_cast<int>(client.right) - grip);
    const int offerWanted = offer.empty() ? 0 : TextWidth(StatusBar1, FFont, offer) + 24;
    const int countsWanted = TextWidth(StatusBar1, FFont, counts) + 16;
    // The offer whole where the counts keep some room beside it; what does not fit ends in "…", and the
    // panel's tool-tip holds its whole text.
    const int offerWidth = std::min(offerWanted, std::max(0, available - reading - kCountsLeast));
    // Panel 4, the offer of the other data set, in what is left beside the counts' least room.
    const std::wstring setOffer = DataSetOfferText();
    const int setOfferWanted = setOffer.empty() ? 0 : TextWidth(StatusBar1, FFont, setOffer) + 24;
    const int setOfferWidth = std::min(setOfferWanted, std::max(0, available - reading - offerWidth - kCountsLeast));
    const bool loading = shows(1);
    // While a plug-in loads the progress bar stands in panel 0, its old width.
    const int countsWidth = loading ? kStatusPanel0Width
                                    : std::max(std::min(countsWanted, available - reading - offerWidth - setOfferWidth),
                                               std::min(kCountsLeast, available));
    const int loader = loading ? std::max(0, available - countsWidth - reading - offerWidth - setOfferWidth) : 0;
    const int beforeOffers = countsWidth + loader + reading;
    int parts[5] = {countsWidth, countsWidth + loader, beforeOffers, beforeOffers + offerWidth, -1};
    SendMessageW(StatusBar1, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(parts));
    const std::wstring countsShown = Elided(StatusBar1, FFont, counts, countsWidth - 12);
    const std::wstring offerShown = offer.empty() ? offer : Elided(StatusBar1, FFont, offer, offerWidth - 12);
    SendMessageW(StatusBar1, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(countsShown.c_str()));
    SendMessageW(StatusBar1, SB_SETTEXTW, kLenientOfferPanel, reinterpret_cast<LPARAM>(offerShown.c_str()));
    const std::wstring setOfferShown =
        setOffer.empty() ? setOffer : Elided(StatusBar1, FFont, setOffer, setOfferWidth - 12);
    SendMessageW(StatusBar1, SB_SETTEXTW, kDataSetOfferPanel, reinterpret_cast<LPARAM>(setOfferShown.c_str()));
    if (FTips != nullptr) {
        for (const auto& [id, part] : {std::pair{kCountsTip, 0}, std::pair{kOfferTip, kLenientOfferPanel},
                                       std::pair{kDataSetOfferTip, kDataSetOfferPanel}}) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = StatusBar1;
            tool.uId = id;
            SendMessageW(StatusBar1, SB_GETRECT, part, reinterpret_cast<LPARAM>(&tool.rect));
            SendMessageW(FTips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

// --- the notes under the lists ----------------------------------------------------------------------------

namespace {

constexpr UINT kNoteFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_LEFT | DT_TOP;

// The height text takes wrapped to width in dc's font.
int WrappedHeight(HDC dc, const std::wstring& text, int width)
{
    RECT box{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, kNoteFormat | DT_CALCRECT);
    return box.bottom - box.top;
}

}  // namespace

int TForm1::FitNotes(int width, int most)
{
    const std::wstring whole = CautionText();
    HDC dc = GetDC(FCaution);
    HGDIOBJ old = SelectObject(dc, FFont);
    const int lines = std::max(1, most / std::max(1, FFontHeight));
    const int room = lines * FFontHeight;
    int height = WrappedHeight(dc, whole, std::max(1, width));
    FCautionShown = whole;
    if (height > room) {
        // The longest start of the text that still fits with "…" after it.
        std::size_t fits = 0, over = whole.size();
        while (over - fits > 1) {
            const std::size_t middle = (fits + over) / 2;
            if (WrappedHeight(dc, whole.substr(0, middle) + L"\u2026", std::max(1, width)) <= room)
                fits = middle;
            else
                over = middle;
        }
        if (fits > 0 && IS_HIGH_SURROGATE(whole[fits - 1]))
            --fits;
        FCautionShown = whole.substr(0, fits) + L"\u2026";
        height = room;
    }
    SelectObject(dc, old);
    ReleaseDC(FCaution, dc);
    return std::max(height, 2 * FFontHeight);
}

bool TForm1::DrawNote(const DRAWITEMSTRUCT& item)
{
    if (item.CtlType != ODT_STATIC || (item.hwndItem != FCaution && item.hwndItem != FCaution2))
        return false;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(item.hDC, FFont);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
    RECT area = item.rcItem;
    DrawTextW(item.hDC, FCautionShown.c_str(), static_cast<int>(FCautionShown.size()), &area, kNoteFormat);
    SelectObject(item.hDC, old);
    return true;
}

// --- tool-tips ------------------------------------------------------------------------------------------------

void TForm1::CreateTips()
{
    // The note under the result list: its whole text, also where two lines do not hold it.
    FTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                            0, FHandle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FTips, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
    SendMessageW(FTips, TTM_SETMAXTIPWIDTH, 0, 480);
    SendMessageW(FTips, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FHandle;
    tool.uId = reinterpret_cast<UINT_PTR>(FCaution);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(FTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.uId = reinterpret_cast<UINT_PTR>(FCaution2);
    SendMessageW(FTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // The result cells: one tool over the whole list, its text that of the cell under the mouse (the
    // list's own info tips are not asked for by every list view, Wine's among them).
    tool.uId = reinterpret_cast<UINT_PTR>(ListView1);
    SendMessageW(FTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetWindowSubclass(ListView1, ResultListProc, 2, reinterpret_cast<DWORD_PTR>(this));
    // The counts and the offer in the status bar, whole also where their panels cut them.
    for (const UINT_PTR id : {kCountsTip, kOfferTip, kDataSetOfferTip}) {
        TTTOOLINFOW panel{};
        panel.cbSize = sizeof panel;
        panel.uFlags = TTF_SUBCLASS;
        panel.hwnd = StatusBar1;
        panel.uId = id;
        panel.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(FTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&panel));
    }
    SizeStatusParts();
}

LRESULT CALLBACK TForm1::ResultListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    // A tip stays while the mouse stays in its row: another row, or another column, takes it down.
    auto& form = *reinterpret_cast<TForm1*>(self);
    if (msg == WM_MOUSEMOVE) {
        const int row = form.ResultTipRow();
        if (row != form.FTipRow) {
            form.FTipRow = row;
            SendMessageW(form.FTips, TTM_POP, 0, 0);
        }
    }
    return DefSubclassProc(list, msg, wParam, lParam);
}

int TForm1::ResultTipRow() const
{
    LVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(ListView1, &hit.pt);
    const int row = ListView_SubItemHitTest(ListView1, &hit);
    return row >= 0 && hit.iSubItem == 0 && static_cast<std::size_t>(row) < FTable.RowCount() ? row : -1;
}

bool TForm1::TipText(NMTTDISPINFOW& tip)
{
    if ((tip.uFlags & TTF_IDISHWND) == 0) {
        if (tip.hdr.hwndFrom != FTips ||
            (tip.hdr.idFrom != kCountsTip && tip.hdr.idFrom != kOfferTip && tip.hdr.idFrom != kDataSetOfferTip))
            return false;
        const std::wstring text = tip.hdr.idFrom == kCountsTip  ? CountsText()
                                  : tip.hdr.idFrom == kOfferTip ? LenientOfferText()
                                                                : DataSetOfferHint();
        lstrcpynW(FTipText, text.c_str(), static_cast<int>(std::size(FTipText)));
        tip.lpszText = FTipText;
        return true;
    }
    if (tip.hdr.idFrom == reinterpret_cast<UINT_PTR>(FCaution) ||
        tip.hdr.idFrom == reinterpret_cast<UINT_PTR>(FCaution2)) {
        GetWindowTextW(FCaution, FTipText, static_cast<int>(std::size(FTipText)));
        tip.lpszText = FTipText;
        return true;
    }
    if (tip.hdr.idFrom == reinterpret_cast<UINT_PTR>(ListView1)) {
        // The result cell under the mouse; none (no tip) elsewhere in the list.
        FTipRow = ResultTipRow();
        FTipText[0] = L'\0';
        if (FTipRow >= 0)
            lstrcpynW(FTipText, ResultTipText(static_cast<std::size_t>(FTipRow)).c_str(),
                      static_cast<int>(std::size(FTipText)));
        tip.lpszText = FTipText;
        return true;
    }
    return false;
}

// --- the summary's share bars -----------------------------------------------------------------------------

LRESULT TForm1::ResultDraw(NMLVCUSTOMDRAW& draw)
{
    if (const std::optional<LRESULT> answer = BeforeCell(draw))
        return *answer;
    const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    if (row >= FTable.RowCount())
        return CDRF_DODEFAULT;
    bool utf8 = false;
    const std::string_view cell = FTable.Cell(row, draw.iSubItem == 0 ? 0 : 1, utf8);
    // Only UTF-8 cells can hold such a character (code page 932 has none).
    if (!utf8)
        return CDRF_DODEFAULT;
    const std::wstring text = Utf8ToWide(cell);
    if (std::none_of(text.begin(), text.end(), [](wchar_t c) { return IS_HIGH_SURROGATE(c); }))
        return CDRF_DODEFAULT;
    RECT area{};
    ListView_GetSubItemRect(ListView1, static_cast<int>(row), draw.iSubItem, LVIR_LABEL, &area);
    const bool selected = ListView_GetItemState(ListView1, static_cast<int>(row), LVIS_SELECTED) != 0;
    const bool focused = GetFocus() == ListView1;
    FillRect(draw.nmcd.hdc, &area,
             GetSysColorBrush(selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW));
    HGDIOBJ old = SelectObject(draw.nmcd.hdc, FFont);
    SetBkMode(draw.nmcd.hdc, TRANSPARENT);
    SetTextColor(draw.nmcd.hdc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The text through the system's script layer, which takes a surrogate pair for the one character it is.
    RECT inside{area.left + 4, area.top, area.right - 2, area.bottom};
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    if (SUCCEEDED(ScriptStringAnalyse(draw.nmcd.hdc, text.c_str(), static_cast<int>(text.size()),
                                      static_cast<int>(text.size()) * 3 / 2 + 16, -1,
                                      SSA_GLYPHS | SSA_FALLBACK | SSA_CLIP | SSA_LINK, inside.right - inside.left,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, &analysis))) {
        const SIZE* size = ScriptString_pSize(analysis);
        const int top =
            inside.top + std::max(0, static_cast<int>((inside.bottom - inside.top) - (size ? size->cy : 0)) / 2);
        ScriptStringOut(analysis, inside.left, top, ETO_CLIPPED, &inside, 0, 0, FALSE);
        ScriptStringFree(&analysis);
    }
    SelectObject(draw.nmcd.hdc, old);
    return CDRF_SKIPDEFAULT;
}

LRESULT TForm1::SummaryDraw(NMLVCUSTOMDRAW& draw)
{
    if (const std::optional<LRESULT> answer = BeforeCell(draw))
        return *answer;
    const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    if (draw.iSubItem != 2 || row >= FSummary.rows.size())
        return CDRF_DODEFAULT;
    // The share: a bar as long as the share of the cell's width less the text, the text right-aligned.
    RECT cell{};
    ListView_GetSubItemRect(ListView2, static_cast<int>(row), 2, LVIR_BOUNDS, &cell);
    const bool selected = ListView_GetItemState(ListView2, static_cast<int>(row), LVIS_SELECTED) != 0;
    FillRect(draw.nmcd.hdc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::wstring text = Cp932ToWide(zarn::FormatShare(FSummary.rows[row].count, FSummary.total));
    RECT area{cell.left + 2, cell.top + 3, cell.right - 4, cell.bottom - 3};
    const int textWidth = TextWidth(ListView2, FFont, L"100.0%") + 6;
    const double share =
        FSummary.total == 0 ? 0.0 : static_cast<double>(FSummary.rows[row].count) / static_cast<double>(FSummary.total);
    const int barWidth = std::max(0, static_cast<int>((area.right - area.left - textWidth) * share + 0.5));
    if (barWidth > 0) {
        RECT bar{area.left, area.top, area.left + barWidth, area.bottom};
        FillRect(draw.nmcd.hdc, &bar, GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT));
    }
    HGDIOBJ old = SelectObject(draw.nmcd.hdc, FFont);
    SetBkMode(draw.nmcd.hdc, TRANSPARENT);
    SetTextColor(draw.nmcd.hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(draw.nmcd.hdc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(draw.nmcd.hdc, old);
    return CDRF_SKIPDEFAULT;
}

// --- menus in the window's font -------------------------------------------------------------------------------

void TForm1::DrawMenuInWindowFont(HMENU menu, UINT item, bool byPosition, int image, bool bar)
{
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(std::size(text));
    if (!GetMenuItemInfoW(menu, item, byPosition ? TRUE : FALSE, &info) || (info.fType & MFT_SEPARATOR) != 0)
        return;
    FMenuLooks.push_back(std::make_unique<MenuLook>(MenuLook{text, image, bar}));
    // The item keeps its text, which the keyboard's access keys go by; only its drawing is the window's.
    MENUITEMINFOW owner{};
    owner.cbSize = sizeof owner;
    owner.fMask = MIIM_FTYPE | MIIM_DATA;
    owner.fType = info.fType | MFT_OWNERDRAW;
    owner.dwItemData = reinterpret_cast<ULONG_PTR>(FMenuLooks.back().get());
    SetMenuItemInfoW(menu, item, byPosition ? TRUE : FALSE, &owner);
}

bool TForm1::MeasureMenuItem(MEASUREITEMSTRUCT& measure)
{
    if (measure.CtlType != ODT_MENU || measure.itemData == 0)
        return false;
    const auto& look = *reinterpret_cast<const MenuLook*>(measure.itemData);
    HDC dc = GetDC(FHandle);
    HGDIOBJ old = SelectObject(dc, FFont);
    RECT box{};
    const std::size_t tab = look.text.find(L'\t');
    const std::wstring caption = look.text.substr(0, tab);
    DrawTextW(dc, caption.c_str(), -1, &box, DT_SINGLELINE | DT_CALCRECT);
    int width = box.right - box.left;
    if (tab != std::wstring::npos) {
        RECT keys{};
        DrawTextW(dc, look.text.c_str() + tab + 1, -1, &keys, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        width += 3 * kMenuPadding * 2 + (keys.right - keys.left);
    }
    SelectObject(dc, old);
    ReleaseDC(FHandle, dc);
    measure.itemWidth =
        static_cast<UINT>(look.bar ? width + 2 * kMenuPadding : width + kMenuImageSize + 6 * kMenuPadding);
    measure.itemHeight = static_cast<UINT>(std::max<LONG>(box.bottom - box.top, kMenuImageSize) + kMenuPadding);
    return true;
}

bool TForm1::DrawMenuItem(const DRAWITEMSTRUCT& item)
{
    if (item.CtlType != ODT_MENU || item.itemData == 0)
        return false;
    const auto& look = *reinterpret_cast<const MenuLook*>(item.itemData);
    const bool lit = (item.itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
    const bool grayed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : look.bar ? COLOR_MENUBAR : COLOR_MENU));
    HGDIOBJ old = SelectObject(dc, FFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const UINT accel = (item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
    RECT area = item.rcItem;
    if (look.bar) {
        DrawTextW(dc, look.text.c_str(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER | accel);
    } else {
        const int imageTop = area.top + (area.bottom - area.top - kMenuImageSize) / 2;
        if ((item.itemState & ODS_CHECKED) != 0) {
            RECT mark{area.left + kMenuPadding, imageTop, area.left + kMenuPadding + kMenuImageSize,
                      imageTop + kMenuImageSize};
            DrawFrameControl(dc, &mark, DFC_MENU, (look.radio ? DFCS_MENUBULLET : DFCS_MENUCHECK) | DFCS_TRANSPARENT);
        } else if (look.image >= 0 && ImageList1 != nullptr) {
            ImageList_Draw(ImageList1, look.image, dc, area.left + kMenuPadding, imageTop, ILD_TRANSPARENT);
        }
        area.left += kMenuImageSize + 3 * kMenuPadding;
        area.right -= 3 * kMenuPadding;
        const std::size_t tab = look.text.find(L'\t');
        DrawTextW(dc, look.text.c_str(), static_cast<int>(std::min(tab, look.text.size())), &area,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | accel);
        if (tab != std::wstring::npos)
            DrawTextW(dc, look.text.c_str() + tab + 1, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    return true;
}

// --- the placeholder -------------------------------------------------------------------------------------------

bool TForm1::PlaceholderMouse(HWND editor, UINT msg)
{
    if (!FPlaceholderArmed || editor != FEditor)
        return false;
    switch (msg) {
        case WM_KILLFOCUS: FClickSelects = true; return false;
        case WM_LBUTTONDOWN:
            if (!FClickSelects && GetFocus() == editor)
                return false;  // a click while the editor kept the focus places the caret
            // The first click into the untouched placeholder, also the one that activates the window,
            // selects it whole and places no caret.
            FClickSelects = false;
            if (GetFocus() != editor)
                SetFocus(editor);
            SendMessageW(editor, EM_SETSEL, 0, static_cast<LPARAM>(TextLength(editor)));
            return true;
        default: return false;
    }
}

void TForm1::PlaceholderFocused(HWND editor)
{
    if (FPlaceholderArmed && editor == FEditor)
        SendMessageW(editor, EM_SETSEL, 0, static_cast<LPARAM>(TextLength(editor)));
}

}  // namespace zarn::win
