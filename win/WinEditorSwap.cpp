#include "WinEditorSwap.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

#include "WinRichEdit.h"
#include "WinSystem.h"
#include "ZarnScopeExit.h"

namespace zarn::win {
namespace {

// Whether ReplaceSelection makes an edit sooner than the rich edit itself. The rich edit (Wine 8's, as
// measured) deletes a line in about 0.19 us per line of its text and inserts one in about 0.05 us per
// line behind the edit plus 100 us, so a large edit in a long text takes minutes; a new control filled
// in pieces at its end takes about 60 us per line, and a fifth of a second is kept as a margin for
// making it and for the rich edit's own undo, which a small edit keeps.
bool ReplacementIsSooner(std::size_t lines, std::size_t selectedLines, std::size_t linesBehind,
                         std::size_t insertedLines)
{
    const double itself = static_cast<double>(selectedLines) * static_cast<double>(lines) * 0.19 +
                          static_cast<double>(insertedLines) * (static_cast<double>(linesBehind) * 0.05 + 100.0);
    const double replaced = static_cast<double>(lines - selectedLines + insertedLines) * 60.0 + 2e5;
    return replaced < itself;
}

bool ReadOnly(HWND editor)
{
    return (SendMessageW(editor, EM_GETOPTIONS, 0, 0) & ECO_READONLY) != 0;
}

}  // namespace

// One of the editor's messages and what it would do to the text.
struct EditorSwap::EditMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool key = false, paste = false, cut = false, clear = false, backspace = false;
    bool typed = false;  // a character typed over the selection (surrogate halves are left to the control)
    bool editing = false, undo = false, redo = false, redoShiftZ = false;

    EditMessage(UINT m, WPARAM w, LPARAM l) : msg(m), wParam(w), lParam(l)
    {
        const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        key = msg == WM_KEYDOWN;
        paste = msg == WM_PASTE || msg == EM_PASTESPECIAL || (key && control && wParam == 'V') ||
                (key && shift && !control && wParam == VK_INSERT);
        cut = msg == WM_CUT || (key && control && wParam == 'X') || (key && shift && !control && wParam == VK_DELETE);
        clear = msg == WM_CLEAR || (key && !control && !shift && wParam == VK_DELETE);
        backspace = key && !control && wParam == VK_BACK;
        typed = msg == WM_CHAR && (wParam == L'\t' || wParam == L'\r' ||
                                   (wParam >= 0x20 && wParam != 0x7F && (wParam < 0xD800 || wParam > 0xDFFF)));
        editing = paste || cut || clear || msg == EM_REPLACESEL || msg == WM_CHAR || msg == WM_UNICHAR || key ||
                  msg == WM_SYSKEYDOWN || msg == WM_UNDO || msg == EM_UNDO || msg == EM_REDO || msg == WM_IME_CHAR ||
                  msg == WM_IME_COMPOSITION || msg == WM_IME_ENDCOMPOSITION;
        undo = msg == WM_UNDO || msg == EM_UNDO || (key && control && !shift && wParam == 'Z');
        // Redo: Ctrl+Y, and Ctrl+Shift+Z as in the Qt window.
        redoShiftZ = key && control && shift && wParam == 'Z';
        redo = msg == EM_REDO || (key && control && !shift && wParam == 'Y') || redoShiftZ;
    }

    // A paste of text, which the clipboard's text replaces the selection by.
    bool PastesText() const
    {
        return paste && (msg != EM_PASTESPECIAL || wParam == CF_UNICODETEXT || wParam == CF_TEXT || wParam == 0);
    }

    // The text the message puts in the selection's place, as far as it is known before the message runs
    // (a paste's from the clipboard, read before).
    std::wstring InsertedText(const std::wstring& pasted) const
    {
        std::wstring text;
        if (PastesText())
            text = pasted;
        else if (msg == EM_REPLACESEL && lParam != 0)
            text = reinterpret_cast<const wchar_t*>(lParam);
        else if (typed)
            text.assign(1, static_cast<wchar_t>(wParam));
        return text;
    }
};

LRESULT EditorSwap::Edit(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const EditMessage edit(msg, wParam, lParam);
    if (editor != FHost.CurrentEditor() || !edit.editing)  // a new editor being filled passes its messages unchanged
        return DefSubclassProc(editor, msg, wParam, lParam);
    if (edit.redoShiftZ)  // the rich edit's own redo key is Ctrl+Y alone
        return Edit(editor, EM_REDO, 0, 0);
    // Only an undo of the user's: the rich edit sends itself one more inside its own, with nothing left.
    if (edit.undo && FUndoDepth == 0 && FUndoText.kept && SendMessageW(editor, EM_CANUNDO, 0, 0) == 0) {
        BringBackKeptText(FUndoText, FRedoText);
        return TRUE;
    }
    if (edit.redo && FUndoDepth == 0 && FRedoText.kept && SendMessageW(editor, EM_CANREDO, 0, 0) == 0) {
        BringBackKeptText(FRedoText, FUndoText);
        return TRUE;
    }
    if (msg == WM_CHAR && wParam == L'\b' && FBackspaceDone) {  // the character of a backspace made below
        FBackspaceDone = false;
        return 0;
    }
    if (edit.key)
        FBackspaceDone = false;
    if (edit.paste || msg == EM_REPLACESEL) {
        // Pasted text goes in as a replacement of the selection by the clipboard's text: Wine's rich edit
        // in plain-text mode reads a paste in over the whole text instead of the selection (and takes no
        // Shift+Insert). Replacing text with line ends or NULs the rich edit would misread: the same edit
        // with the text made fit for it.
        std::wstring pasted;
        if (edit.PastesText() && !ReadOnly(editor)) {
            std::optional<std::wstring> clipboard = FHost.PastedText();
            if (!clipboard)
                return 0;
            pasted = std::move(*clipboard);
        }
        std::wstring text = edit.InsertedText(pasted);
        const bool pastedText = edit.paste && !text.empty() && !ReadOnly(editor);
        if (pastedText || NeedsPreparing(text)) {
            PrepareForRichEdit(text);
            return Edit(editor, EM_REPLACESEL, msg == EM_REPLACESEL ? wParam : TRUE,
                        reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    if (ReplaceInNewEditor(editor, edit))
        return 0;
    // Any other edit: the state before it is noted, and the change event finds the lines it touched.
    if (FEditDepth++ == 0)
        NoteEditorState();
    const bool undoing = edit.undo || edit.redo;
    FUndoDepth += undoing ? 1 : 0;
    const AtExit leave([this, undoing] {
        FUndoDepth -= undoing ? 1 : 0;
        if (--FEditDepth == 0)
            FEditBeforeKnown = false;
    });
    return DefSubclassProc(editor, msg, wParam, lParam);
}

bool EditorSwap::ReplaceInNewEditor(HWND editor, const EditMessage& edit)
{
    const zarn::TextSelection selection = Selection(editor);
    const bool replacing = edit.paste || edit.msg == EM_REPLACESEL ||
                           ((edit.cut || edit.clear || edit.backspace || edit.typed) && selection.to > selection.from);
    if (FEditDepth != 0 || !replacing || ReadOnly(editor))
        return false;
    // A large replacement of the selection is made without the rich edit's per-line cost.
    const std::size_t lines = LineCount(editor), last = LineOf(editor, selection.to);
    const std::size_t selectedLines = last - std::min(last, LineOf(editor, selection.from));
    // A paste reaches this point only when the clipboard held no text (one with text went in above as
    // EM_REPLACESEL): there is nothing to insert.
    const std::wstring text = edit.InsertedText(std::wstring());
    if ((edit.paste && text.empty()) ||
        !ReplacementIsSooner(lines, selectedLines, lines - std::min(lines, last + 1), LineEnds(text)))
        return false;
    if (edit.cut)
        DefSubclassProc(editor, WM_COPY, 0, 0);
    FBackspaceDone = edit.backspace;
    ReplaceSelection(text, true);
    return true;
}

void EditorSwap::ReplaceSelection(const std::wstring& text, bool undoable)
{
    DropRedoText();
    NoteEditorState();
    const EditorState before = FEditBefore;
    std::wstring old = TextRange(FHost.CurrentEditor(), 0, before.length);
    const std::size_t from = std::min(before.selection.from, old.size());
    const std::size_t to = std::min(std::max(before.selection.to, from), old.size());
    std::wstring replaced;
    replaced.reserve(from + text.size() + (old.size() - to));
    replaced.append(old, 0, from).append(text).append(old, to, std::wstring::npos);
    FUndoText = undoable ? KeptText{true, std::move(old), before.selection} : KeptText{};
    const std::size_t caret = from + text.size();
    ReplaceWhole(std::move(replaced), zarn::TextSelection{caret, caret});
    // The rows follow as after any edit, from the state before it.
    FEditBefore = before;
    FEditBeforeKnown = true;
    const AtExit forget([this] { FEditBeforeKnown = false; });
    FHost.EditorTextChanged();
}

void EditorSwap::ReplaceWhole(std::wstring&& text, const zarn::TextSelection& caret)
{
    // The new text goes into a new editor, always at its end, where no line stands behind it. The old
    // editor goes first: a new one filled beside it would hold the whole text a second time.
    const HWND old = FHost.CurrentEditor();
    const HWND fresh = FHost.NewEditor();
    FHost.PutEditorInPlace(fresh);
    FHost.DestroyEditor(old);
    // Filled without drawing and without a change event for every piece: the rows follow once, after.
    const LRESULT events = SendMessageW(fresh, EM_GETEVENTMASK, 0, 0);
    SendMessageW(fresh, EM_SETEVENTMASK, 0, 0);
    SendMessageW(fresh, WM_SETREDRAW, FALSE, 0);
    const AtExit redraw([fresh, events] {
        SendMessageW(fresh, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(fresh, nullptr, TRUE);
        SendMessageW(fresh, EM_SETEVENTMASK, 0, events);
    });
    AppendInPieces(fresh, text);
    text = std::wstring();
    SendMessageW(fresh, EM_SETSEL, caret.from, caret.to);
    SendMessageW(fresh, EM_SCROLLCARET, 0, 0);
}

void EditorSwap::EditorChanged()
{
    if (FUndoDepth == 0)
        DropRedoText();
    // The next change inside the same editing message starts from this one's result.
    const AtExit next([this] {
        if (FEditDepth > 0)
            NoteEditorState();
        else
            FEditBeforeKnown = false;
    });
    FHost.EditorTextChanged();
}

bool EditorSwap::CanUndo() const
{
    return FUndoText.kept || SendMessageW(FHost.CurrentEditor(), EM_CANUNDO, 0, 0) != 0;
}

bool EditorSwap::CanRedo() const
{
    return FRedoText.kept || SendMessageW(FHost.CurrentEditor(), EM_CANREDO, 0, 0) != 0;
}

void EditorSwap::NoteEditorState()
{
    const HWND editor = FHost.CurrentEditor();
    FEditBefore.selection = Selection(editor);
    FEditBefore.length = TextLength(editor);
    FEditBefore.lines = LineCount(editor);
    FEditBeforeKnown = true;
}

void EditorSwap::BringBackKeptText(KeptText& back, KeptText& keepCurrent)
{
    KeptText returning = std::move(back);
    back = KeptText{};
    const HWND current = FHost.CurrentEditor();
    keepCurrent = KeptText{true, TextRange(current, 0, TextLength(current)), Selection(current)};
    ReplaceWhole(std::move(returning.text), returning.selection);
    // Every row again: the two texts may differ anywhere.
    FEditBeforeKnown = false;
    FHost.EditorTextChanged();
}

}  // namespace zarn::win
