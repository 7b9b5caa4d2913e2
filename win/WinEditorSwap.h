// How the window follows the edits of its editor: the editor's state before each edit (so that the change
// event finds the lines the edit touched), and the large replacement of a selection, made in a new editor
// that takes the old one's place. The old editor goes at once, before the new one is filled, so the two
// never hold a long text together (a rich edit holds some kilobytes a line); its text is kept, as text,
// for an undo, and the new one's for a redo once an undo has put the old text back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "ZarnLineChange.h"

namespace zarn::win {

// The editor as an edit finds it.
struct EditorState {
    zarn::TextSelection selection;
    std::size_t length = 0;
    std::size_t lines = 1;
};

class EditorSwap {
public:
    // What the swap asks of the window that holds the editors.
    class Host {
    public:
        // The clipboard's text for a paste (empty when it holds none); nullopt, said to the user, when it
        // cannot be read in the time the window waits for it: the paste then does nothing.
        virtual std::optional<std::wstring> PastedText() = 0;
        // The editor the user sees and types in.
        virtual HWND CurrentEditor() const = 0;
        // A new editor, configured and subclassed, hidden until it is placed.
        virtual HWND NewEditor() = 0;
        // editor takes the place (position, visibility, focus) of the current one, which is hidden.
        virtual void PutEditorInPlace(HWND editor) = 0;
        // An editor let go, destroyed now (its memory is wanted for the new one).
        virtual void DestroyEditor(HWND editor) = 0;
        // The current editor's text changed: the rows follow it, from Before() where that is known.
        virtual void EditorTextChanged() = 0;

    protected:
        ~Host() = default;
    };

    explicit EditorSwap(Host& host) : FHost(host) {}
    EditorSwap(const EditorSwap&) = delete;
    EditorSwap& operator=(const EditorSwap&) = delete;

    // One message of an editor's subclass procedure. The messages that may change the current editor's
    // text: the state before the outermost of them is noted, and a replacement of the selection that
    // the rich edit would take long over is made by ReplaceSelection. The others go to the editor.
    LRESULT Edit(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam);
    // Replaces the editor's selection by text (the whole text: select all first) in a new editor filled
    // at its end, which takes the old one's place: without the rich edit's cost per line for every line
    // of a long text. An undoable replacement keeps the old text for an undo; one that is not forgets it.
    void ReplaceSelection(const std::wstring& text, bool undoable);
    // The current editor's change event: the rows follow the edit.
    void EditorChanged();

    // The editor before the edit being made; null when it is not known (no editing message runs).
    const EditorState* Before() const { return FEditBeforeKnown ? &FEditBefore : nullptr; }
    // Whether an undo (a redo) of the current editor would change its text: its own history, or the text
    // before (after) a large replacement, kept.
    bool CanUndo() const;
    bool CanRedo() const;
    // The characters kept for an undo and a redo of large replacements (the figures of the window's memory).
    std::size_t KeptLength() const { return FUndoText.text.size() + FRedoText.text.size(); }

private:
    struct EditMessage;

    // A large replacement of the selection made in a new editor; false when the edit is left to the editor.
    bool ReplaceInNewEditor(HWND editor, const EditMessage& edit);
    // The editor's selection, length and line count as they are now: what the next edit starts from.
    void NoteEditorState();
    // A text kept for an undo or a redo, with the selection it had.
    struct KeptText {
        bool kept = false;
        std::wstring text;
        zarn::TextSelection selection;
    };
    // The whole text of the current editor replaced by text in a new editor that takes its place; the old
    // one is destroyed first. The caret at caret.
    void ReplaceWhole(std::wstring&& text, const zarn::TextSelection& caret);
    // An undo when the new editor has nothing left to undo: the text before the replacement comes back,
    // and the current one is kept for a redo. A redo when the editor has nothing left to redo goes the
    // other way: BringBackKeptText(FRedoText, FUndoText).
    void BringBackKeptText(KeptText& back, KeptText& keepCurrent);
    // Any edit but an undo or a redo: the text kept for a redo goes.
    void DropRedoText() { FRedoText = KeptText{}; }

    Host& FHost;
    EditorState FEditBefore;  // known only while one of the editor's editing messages runs
    bool FEditBeforeKnown = false;
    int FEditDepth = 0;           // editing messages running inside one another
    bool FBackspaceDone = false;  // a backspace's deletion is made: its character must do nothing more
    KeptText FUndoText;           // the text before the last undoable large replacement
    KeptText FRedoText;           // the text an undo of that replacement gave way from
    int FUndoDepth = 0;           // undo or redo messages running in the editor
};

}  // namespace zarn::win
