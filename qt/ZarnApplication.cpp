#include "ZarnApplication.h"
#include "AccessibleWidgets.h"
#include "ToolTipWrap.h"
#include "WindowText.h"

#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

#include <string>

#include "ZarnTextCodec.h"
#include "ZarnVersion.h"

namespace texts = zarn::window_texts;

namespace {

ZarnApplication::ErrorPresenter& Presenter()
{
    static ZarnApplication::ErrorPresenter presenter;
    return presenter;
}

// A modal box with the icon over the active window; the tests' presenter instead, when one is set.
void ShowBox(QMessageBox::Icon icon, const QString& message)
{
    if (Presenter()) {
        Presenter()(message);
        return;
    }
    QMessageBox box(icon, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace

QFont ZarnWindowFont()
{
    QFont font;
    font.setFamilies(
        {WindowText(texts::kWindowFont), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")});
    // In points, so the screen's resolution and the user's scale apply: 9 points are 12 pixels at 96 dpi.
    font.setPointSize(9);
    return font;
}

bool LoadQtJapanese(QCoreApplication& app, const QString& folder)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        std::fprintf(stderr, "%s: Qt's Japanese translation (qtbase_ja.qm) is not in %s; dialogs stay English\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(QDir::toNativeSeparators(folder)));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString CurrentExceptionMessage()
{
    return QString::fromStdString(zarn::CurrentErrorMessage());
}

ZarnApplication::ZarnApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The name only: with a display name set, the platform would append it to every window title, and
    // the caption must read exactly "ZarnNorvane Version ...". Dialogs still get it as their title.
    setApplicationName(QString::fromLatin1(kTitle));
    // A Japanese program: Qt's own dialogs speak Japanese whatever the locale, in the window's font.
    LoadQtJapanese(*this, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    setFont(ZarnWindowFont());
    setApplicationVersion(QString::fromStdString(zarn::DecodeCp932(zarn::GetVersionValue("FileVersion"))));
    setOrganizationName(QString::fromLatin1(kTitle));
    setOrganizationDomain(QStringLiteral("zarnnorvane.example.org"));
    // The desktop entry's name: the desktop matches the window to its menu entry and icon by it.
    setDesktopFileName(QString::fromLatin1(kAppId));
    // The installed theme icon; the copies built into the program when no theme has it (a build folder).
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        builtIn.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(kAppId)), QSize(size, size));
    }
    setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kAppId), builtIn));
    // Long tool-tips are shown in lines of a readable width, whoever set them.
    installEventFilter(new TToolTipWrap(this));
    // What a screen reader hears of Qt's tab bar, splitter, status bar and lists.
    InstallZarnAccessibility();
}

bool ZarnApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowError(CurrentExceptionMessage());
    }
    return false;
}

void ZarnApplication::SetErrorPresenter(ErrorPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void ZarnApplication::ShowError(const QString& message)
{
    ShowBox(QMessageBox::Critical, message);
}

void ZarnApplication::ShowWarning(const QString& message)
{
    ShowBox(QMessageBox::Warning, message);
}
