// RichEditDD: the input editor. A plain-text editor (no word wrap, both scroll bars) that accepts files
// dropped from the desktop and reports them through OnDrop with their full paths.
//
// A Qt widget, so it is compiled into the desktop program's widget library, never into the core.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

// The drop event: the full local paths of the dropped files, in the order the drop names them.
using TDDEvent = std::function<void(const QStringList& filelist)>;

class TRichEditDD : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TRichEditDD(QWidget* owner);

    // Raised for every drop of files; while unassigned, dropped files are ignored.
    TDDEvent OnDrop;

    // The local paths a drag carries (empty when it carries no local files).
    static QStringList LocalPaths(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool AnswerFileDrag(QDropEvent* event);

    // Reused for every drop, cleared before each.
    QStringList FFileList;
};
