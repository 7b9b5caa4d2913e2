#include "RichEditDD.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

TRichEditDD::TRichEditDD(QWidget* owner) : QPlainTextEdit(owner)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical bar stays: were it to appear when a long text arrives, the narrower viewport would
    // make Qt lay out every line again and keep a layout object for each (a million lines: about a
    // second and 350 MB). The horizontal bar changes only the height, which costs nothing.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
}

QStringList TRichEditDD::LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
        }
    }
    return paths;
}

// Files are taken whole by OnDrop (and refused while it is unassigned); any other drag (text moved
// within or into the editor) is the editor's own. Returns false for such other drags.
bool TRichEditDD::AnswerFileDrag(QDropEvent* event)
{
    if (LocalPaths(event->mimeData()).isEmpty()) {
        return false;
    }
    if (OnDrop) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    return true;
}

void TRichEditDD::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AnswerFileDrag(event)) {
        QPlainTextEdit::dragEnterEvent(event);
    }
}

void TRichEditDD::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AnswerFileDrag(event)) {
        QPlainTextEdit::dragMoveEvent(event);
    }
}

void TRichEditDD::dropEvent(QDropEvent* event)
{
    QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (!OnDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    FFileList.clear();
    FFileList = std::move(paths);
    OnDrop(FFileList);
}

// Qt lays out every line again whenever the editor's width changes, and keeps a layout object for each
// line: with a million lines each step of a window resize or splitter drag would cost a second and
// 350 MB. Without word wrap the width changes nothing in the lines, so a long text skips that relayout;
// the lines on screen are laid out as they are painted.
void TRichEditDD::resizeEvent(QResizeEvent* event)
{
    constexpr int kRelayoutLineLimit = 10000;
    if (lineWrapMode() == QPlainTextEdit::NoWrap && event->oldSize().width() != event->size().width() &&
        document()->blockCount() > kRelayoutLineLimit) {
        QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&sameWidth);
        viewport()->update();
        return;
    }
    QPlainTextEdit::resizeEvent(event);
}
