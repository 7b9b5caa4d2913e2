/*
 * Starts the kind of application kGuiTestProgram asks for, runs its test object there and exits
 * with QTest's result.
 */
#include "gui_test_main.h"

#include <QApplication>
#include <QTest>

#include <optional>

#include "ZarnApplication.h"

void FailOnUnexpectedError(const QString& message)
{
    qFatal("unexpected error shown: %s", qPrintable(message));
}

int main(int argc, char* argv[])
{
    // No display needed unless a run asks for one (the X11 runs set their platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Must come before either application is constructed, since the constructor picks the
        // platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::optional<QApplication> plain;
    std::optional<ZarnApplication> program;
    if (kGuiTestProgram.plainApplication) {
        plain.emplace(argc, argv);
    } else {
        program.emplace(argc, argv);
        ZarnApplication::SetErrorPresenter(FailOnUnexpectedError);
    }
    // Declared after both optionals, so the test object is destroyed while its application still
    // exists.
    const std::unique_ptr<QObject> test = kGuiTestProgram.make();
    return QTest::qExec(test.get(), argc, argv);
}
