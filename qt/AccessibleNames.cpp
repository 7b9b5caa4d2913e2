#include "AccessibleNames.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "WindowText.h"

namespace texts = zarn::window_texts;

namespace {

struct ControlName {
    const char* objectName;
    const char* name;
    const char* description;  // nullptr: none of its own (a tool-tip, where there is one, serves)
};

// The tool buttons and the page tabs need nothing here: Qt reads no name from a tool-tip, so the buttons
// are named below, and a page tab is named by its caption. A label (the caution line, the status counts)
// is read by its own text, so it keeps that as its name and gets only a description.
constexpr ControlName kNames[] = {
    {"ToolButton1", texts::kOpenListHint, nullptr},
    {"ToolButton2", texts::kSaveResultsHint, nullptr},
    {"RichEditDD1", texts::kEditorName, texts::kEditorDescription},
    {"PageControl1", texts::kPagesName, nullptr},
    {"ListView1", texts::kResultListName, texts::kResultListDescription},
    {"ListView2", texts::kSummaryListName, texts::kSummaryListDescription},
    {"RichEdit1", texts::kInformationName, texts::kInformationDescription},
    {"StatusPanel1", nullptr, texts::kCountsDescription},
    {"ProgressBar1", texts::kProgressName, nullptr},
    {"CancelButton1", texts::kCancelLoadName, nullptr},
    // QToolBar's own button for the buttons that do not fit: checkable, so it reads as a check box. It is
    // hidden but in a very narrow window, and a screen reader lists it all the same.
    {"qt_toolbar_ext_button", texts::kMoreToolButtonsName, nullptr},
};

}  // namespace

void NameControlsForScreenReaders(QWidget& window)
{
    for (const ControlName& control : kNames) {
        auto* widget = window.findChild<QWidget*>(QLatin1String(control.objectName));
        if (widget == nullptr) {
            continue;
        }
        // The pages are switched at their tab bar: a screen reader lands there, and names the page
        // control by it.
        if (auto* pages = qobject_cast<QTabWidget*>(widget)) {
            widget = pages->tabBar();
        }
        if (control.name != nullptr) {
            widget->setAccessibleName(WindowText(control.name));
        }
        if (control.description != nullptr) {
            widget->setAccessibleDescription(WindowText(control.description));
        }
    }
}
