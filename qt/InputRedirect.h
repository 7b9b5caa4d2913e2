// Input aimed at a list goes to the input editor, the window's one place for text: files dropped on the
// result list or the summary list open as a drop on the editor does, and the paste key with a list
// focused pastes into the editor (which then takes the focus, so the user sees where the text went).
//
// It needs only the list's events and the two actions to run, so any item view can carry it.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAbstractItemView;

class TInputRedirect : public QObject {
    Q_OBJECT

public:
    // drop: what a drop of files on the editor runs, given their full paths; paste: the editor's paste.
    // Owned by list.
    static TInputRedirect* Install(QAbstractItemView* list, std::function<void(const QStringList&)> drop,
                                   std::function<void()> paste);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TInputRedirect(QAbstractItemView* list, std::function<void(const QStringList&)> drop, std::function<void()> paste);
    bool FileDragEvent(QEvent* event);
    bool PasteKeyEvent(QEvent* event);

    QAbstractItemView* FList;
    // Kept from the start: while the list is being destroyed, events still arrive and its viewport()
    // may no longer be called.
    QObject* FViewport;
    std::function<void(const QStringList&)> FDrop;
    std::function<void()> FPaste;
};
