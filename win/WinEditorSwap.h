// How the window follows the edits of its editor: the editor's state before each edit (so that the change
// event finds the lines the edit touched), and the large replacement of a selection, made in a new editor
// that takes the old one's place, with the old editor kept hidden for an undo and the new one, once an
// undo has brought the old one back, kept hidden for a redo.
#pragma once

#include <windows.h>

#include <cstddef>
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
        // The window that owns the clipboard while the swap reads it.
        virtual HWND OwnerWindow() const = 0;
        // The editor the user sees and types in.
        virtual HWND CurrentEditor() const = 0;
        // A new editor, configured and subclassed, hidden until it is placed.
        virtual HWND NewEditor() = 0;
        // editor takes the place (position, visibility, focus) of the current one, which is hidden.
        virtual void PutEditorInPlace(HWND editor) = 0;
        // An editor let go: destroyed once none of its own messages is running any more.
        virtual void DestroyEditorLater(HWND editor) = 0;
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
    // of a long text. An undoable replacement keeps the old editor, hidden, for an undo; one that is not
    // (a file opened or dropped) lets it go.
    void ReplaceSelection(const std::wstring& text, bool undoable);
    // The current editor's change event: the rows follow the edit.
    void EditorChanged();

    // The editor before the edit being made; null when it is not known (no editing message runs).
    const EditorState* Before() const { return FEditBeforeKnown ? &FEditBefore : nullptr; }
    // Whether editor is kept, hidden, for an undo or a redo.
    bool Keeps(HWND editor) const { return editor == FReplacedEditor || editor == FRedoEditor; }

private:
    struct EditMessage;

    // A large replacement of the selection made in a new editor; false when the edit is left to the editor.
    bool ReplaceInNewEditor(HWND editor, const EditMessage& edit);
    // The editor's selection, length and line count as they are now: what the next edit starts from.
    void NoteEditorState();
    // An undo when the new editor has nothing left to undo: the editor it replaced (hidden) takes its
    // place again, with its text and its own undo history, and the current one is kept, hidden, for a
    // redo. A redo when the editor has nothing left to redo goes the other way:
    // BringBackHiddenEditor(FRedoEditor, FReplacedEditor).
    void BringBackHiddenEditor(HWND& hidden, HWND& keepCurrent);
    // Any edit but an undo or a redo: the editor kept for a redo goes.
    void DropRedoEditor();

    Host& FHost;
    EditorState FEditBefore;  // known only while one of the editor's editing messages runs
    bool FEditBeforeKnown = false;
    int FEditDepth = 0;              // editing messages running inside one another
    bool FBackspaceDone = false;     // a backspace's deletion is made: its character must do nothing more
    HWND FReplacedEditor = nullptr;  // hidden: the editor the last undoable large replacement took over from
    HWND FRedoEditor = nullptr;      // hidden: the editor an undo of that replacement gave way from
    int FUndoDepth = 0;              // undo or redo messages running in the editor
};

}  // namespace zarn::win
