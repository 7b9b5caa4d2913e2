// The editor's first line, "<電話番号を入力してください>", is ordinary text (it is evaluated like any
// line while it stays), but a user must be able to replace it in one move. The rules:
//   - While the editor holds exactly the untouched placeholder, the first focus (Tab, window
//     activation, start-up) selects it whole; so does the first click into the editor (the click does
//     not put the caret into it), also the click that activates the window, and every paste replaces
//     it whole. Typing, pasting, opening or dropping a file then replaces it.
//   - Once the text has changed in any way, nothing is selected for the user again, even if the text
//     is edited back to the placeholder: a partly edited placeholder is ordinary text.
//   - A click into the editor while it already has the focus is an ordinary click (so a user who wants
//     to edit the placeholder itself can place the caret).
//
// It needs only the editor's events, a way to select all of its text and to hear of every change of
// the text, so any editor widget can carry it.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

class TPlaceholderSelection : public QObject {
    Q_OBJECT

public:
    // editor: the widget that takes the focus and the keys; clickArea: the widget that receives its
    // mouse presses (a scroll area's viewport). selectAll selects the editor's whole text. Starts armed:
    // create it right after the placeholder is put in. Owned by editor.
    TPlaceholderSelection(QWidget* editor, QWidget* clickArea, std::function<void()> selectAll);

    // Whether the editor still holds the untouched placeholder.
    bool Armed() const { return FArmed; }

    // Call on every change of the editor's text: the placeholder is no longer untouched.
    void TextChanged();

    // Call before any paste into the editor: while armed, the paste replaces the whole placeholder.
    void BeforePaste();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FEditor;
    QWidget* FClickArea;
    std::function<void()> FSelectAll;
    bool FArmed = true;
    // The focus may have come with a mouse press that has not arrived yet (a click, also one that
    // activates the window, and the first click after the window opened): that press selects instead of
    // placing the caret.
    bool FPressGaveFocus = true;
};
