// The one main() of the Qt test programs (gui_test_main.cpp): each program names its test object here
// and the application it runs under.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

struct GuiTestProgram {
    // Makes the program's test object once the application exists.
    std::unique_ptr<QObject> (*make)();
    // A plain QApplication instead of the program's own (its font, Qt's Japanese texts, its error box
    // made fatal): for the tests of parts that do not depend on the program's application object.
    bool plainApplication = false;
};

// Defined once in each test program, e.g. `const GuiTestProgram kGuiTestProgram{MakeGuiTest<TestWindow>};`.
extern const GuiTestProgram kGuiTestProgram;

template <class Test>
std::unique_ptr<QObject> MakeGuiTest()
{
    return std::make_unique<Test>();
}

// The program's error box, shown where no test expected an error: the test program stops with it.
void FailOnUnexpectedError(const QString& message);
