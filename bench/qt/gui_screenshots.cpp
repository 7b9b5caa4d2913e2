// Takes the README's screenshots of the real window: a short list resolved, the information page, and
// the summary page of a realistic list read leniently. Run on a display (scripts/screenshots.sh starts
// one under Xvfb):
//   gui_screenshots <results.png> <info.png> [plug-in folder] [<summary.png>]
// The plug-in folder's path shows on the information page: give it one of an installed copy.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "RealisticLines.h"
#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "zarn_tel_u.h"

namespace {

void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget& window, const QString& path)
{
    const QPixmap shot = window.grab();
    if (!shot.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), shot.width(), shot.height());
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    ZarnApplication app(argc, argv);
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s <results.png> <info.png> [plug-in folder] [<summary.png>]\n", argv[0]);
        return 64;
    }
    // The pictures show the program as it first starts, whatever the user's own settings say.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QCursor::setPos(100, 60);
    const std::filesystem::path plugins = argc >= 4 ? std::filesystem::path(argv[3]) : ZARN_BUILT_PLUGIN_DIR;
    TForm1 form(nullptr, TForm1Options{plugins, {}});
    bool loaded = false;
    QObject::connect(&form, &TForm1::DictionariesLoaded, [&loaded] { loaded = true; });
    form.show();
    for (int i = 0; i < 200 && !loaded; ++i) {
        Settle(10);
    }
    if (!loaded) {
        std::fprintf(stderr, "the dictionaries did not load\n");
        return 1;
    }
    // Pasted as a user pastes: over the placeholder, which the focused editor holds selected.
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "090-1234-5678\n080-3456-7890\n070-5123-4567\n０９０１２３４５６７８\n09012\n03-1234-5678\nabc\n"));
    form.P1->trigger();
    Settle(300);
    if (!Save(form, QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    Settle(300);
    if (!Save(form, QString::fromLocal8Bit(argv[2]))) {
        return 1;
    }
    if (argc < 5) {
        return 0;
    }
    zarn::bench::RealisticLines lines(20050903, false);
    QString list;
    for (int i = 0; i < 5000; ++i) {
        list += QString::fromStdString(lines.Next()) + u'\n';
    }
    form.resize(672, 420);
    form.Editor()->setPlainText(list);
    form.N15->trigger();
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    Settle(300);
    return Save(form, QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
