/*
 * Builds a dialog template as a run of 16-bit words, shows it modally and turns the list's
 * selection into an index into the caller's names. AskColumnInDialog fills a Template in the exact
 * order the system reads it: header first, then an Item for each control. A Question on its stack
 * carries the names to QuestionProc and the choice back, which works because the call returns only
 * once the dialog has ended.
 */
#include "WinColumnQuestion.h"

#include "WinText.h"
#include "ZarnMessages.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {
namespace {

constexpr WORD kListId = 100;

struct Question {
    const std::vector<std::wstring>* names;
    std::optional<std::size_t> chosen;
};

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, as messages such as WM_SETFONT come
    // earlier.
    auto* question = reinterpret_cast<Question*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            question = reinterpret_cast<Question*>(lParam);
            HWND list = GetDlgItem(dialog, kListId);
            // The list has no LBS_SORT, so a row's index equals the name's index in the vector.
            for (const std::wstring& name : *question->names)
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            SendMessageW(list, LB_SETCURSEL, 0, 0);
            return TRUE;
        }
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            const bool chosen = id == IDOK || (id == kListId && HIWORD(wParam) == LBN_DBLCLK);
            if (chosen) {
                const LRESULT index = SendMessageW(GetDlgItem(dialog, kListId), LB_GETCURSEL, 0, 0);
                // With no row selected, chosen stays empty and OK gives the same result as a
                // cancel.
                if (index != LB_ERR)
                    question->chosen = static_cast<std::size_t>(index);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (id == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        default: return FALSE;
    }
}

// A dialog template in memory: the header, then each item on a DWORD boundary.
class Template {
public:
    void Dword(DWORD value)
    {
        // Low word first, as a little-endian DWORD lies in memory.
        FWords.push_back(LOWORD(value));
        FWords.push_back(HIWORD(value));
    }
    void Word(WORD value) { FWords.push_back(value); }
    void Text(const std::wstring& text)
    {
        FWords.insert(FWords.end(), text.begin(), text.end());
        FWords.push_back(0);
    }
    void Box(short x, short y, short cx, short cy)
    {
        for (const short v : {x, y, cx, cy})
            FWords.push_back(static_cast<WORD>(v));
    }
    // One control of a system class (0x0080 button, 0x0082 static, 0x0083 list box).
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const std::wstring& text)
    {
        // An odd count ends off a DWORD boundary: after 31 words (62 bytes) one zero word moves
        // the item to byte 64.
        if (FWords.size() % 2 != 0)
            FWords.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Box(x, y, cx, cy);
        Word(id);
        // 0xFFFF announces a class atom instead of a class name.
        Word(0xFFFF);
        Word(classAtom);
        Text(text);
        Word(0);
    }
    LPCDLGTEMPLATEW Data() const { return reinterpret_cast<LPCDLGTEMPLATEW>(FWords.data()); }

private:
    std::vector<WORD> FWords;
};

}  // namespace

std::optional<std::size_t> AskColumnInDialog(HWND owner, const std::vector<std::wstring>& names)
{
    if (names.empty())
        return std::nullopt;
    Template dialog;
    dialog.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
    dialog.Dword(0);
    // Must equal the number of Item calls below.
    dialog.Word(4);  // controls
    dialog.Box(0, 0, 200, 140);
    dialog.Word(0);  // no menu
    dialog.Word(0);  // the system's dialog class
    dialog.Text(WideText(messages::kApplicationTitle));
    // The point size and typeface are read only because DS_SETFONT is set.
    dialog.Word(9);
    dialog.Text(WideText(window_texts::kWindowFont));
    dialog.Item(SS_LEFT, 7, 7, 186, 10, 0xFFFF, 0x0082, WideText(window_texts::kSheetChooseColumn));
    dialog.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 186, 90, kListId, 0x0083, L"");
    dialog.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 118, 50, 14, IDOK, 0x0080, L"OK");
    dialog.Item(BS_PUSHBUTTON | WS_TABSTOP, 143, 118, 50, 14, IDCANCEL, 0x0080, WideText(window_texts::kCancel));
    Question question{&names, std::nullopt};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), owner, QuestionProc,
                                                   reinterpret_cast<LPARAM>(&question));
    // A failed creation returns 0 or -1, so it too gives nullopt.
    return answer == IDOK ? question.chosen : std::nullopt;
}

}  // namespace zarn::win
