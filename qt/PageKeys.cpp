/*
 * Steps a tab widget one page forward or back by keys. Each key gets its own shortcut with a step
 * of 1 or -1.
 */
#include "PageKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace {

void Step(QTabWidget* pages, int by)
{
    const int count = pages->count();
    if (count > 0) {
        // Adding count keeps % from seeing a negative number: back from page 0 of 3 is (0 - 1 + 3)
        // % 3 = 2.
        pages->setCurrentIndex((pages->currentIndex() + by + count) % count);
    }
}

void AddKey(QWidget* window, const QKeySequence& key, QTabWidget* pages, int by)
{
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    // With pages as the context, the connection ends before the captured pointer can dangle.
    QObject::connect(shortcut, &QShortcut::activated, pages, [pages, by] { Step(pages, by); });
}

}  // namespace

void AddPageKeys(QWidget* window, QTabWidget* pages)
{
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_Tab), pages, 1);
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_PageDown), pages, 1);
    // X11 reports Shift+Tab as Backtab; the shortcut map tries Tab for it too.
    AddKey(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), pages, -1);
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_PageUp), pages, -1);
}
