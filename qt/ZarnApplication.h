// The application object: it delivers every event, and an exception that escapes an event handler is
// caught here, shown to the user in a message box, and the program carries on.
#pragma once

#include <QApplication>
#include <QFont>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

#include "UiError.h"
#include "ZarnError.h"
#include "ZarnMessages.h"

// The text to show for an exception in flight (call inside a catch block only): zarn::CurrentErrorMessage.
QString CurrentExceptionMessage();

class ZarnApplication;

// The program's font: "ＭＳ Ｐゴシック", 9 points, with the Japanese fonts of Linux as fallbacks. The
// window and every dialog and message box use it.
QFont ZarnWindowFont();

// Loads Qt's own Japanese translation (qtbase_ja.qm) from folder into app, whatever the locale: every
// Qt dialog and standard button then speaks Japanese, as the rest of the program does. When the file
// is missing, says so in one line on standard error and returns false; Qt's texts stay English.
bool LoadQtJapanese(QCoreApplication& app, const QString& folder);

// Runs a handler and shows any error it raises. The window's connections and callbacks go through
// this so that no exception unwinds through Qt's own frames: Qt is built without exception support,
// and the guards it keeps on the stack would be skipped (and leak). notify() stays the last resort.
template <class Handler>
void RunGuarded(Handler&& handler);

// Connects signal to receiver's member function handler (or to a callable), run through RunGuarded; the
// handler takes as many of the signal's arguments as it declares. The connection ends with receiver.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection);

class ZarnApplication : public QApplication {
    Q_OBJECT

public:
    // The program's title: the application name, the loader's title and the start of the caption.
    static constexpr const char* kTitle = zarn::messages::kApplicationTitle;
    // The desktop entry, icon and AppStream id.
    static constexpr const char* kAppId = "org.example.zarnnorvane.ZarnTel";

    ZarnApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error message; by default a modal message box over the active window. Tests replace it.
    using ErrorPresenter = std::function<void(const QString& message)>;
    static void SetErrorPresenter(ErrorPresenter presenter);
    static void ShowError(const QString& message);
    // The same for what went wrong but lets the program go on as it is (a plug-in that could not be
    // read): the box has the warning icon. Tests see it through the same presenter.
    static void ShowWarning(const QString& message);
};

template <class Handler>
void RunGuarded(Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        ZarnApplication::ShowError(CurrentExceptionMessage());
    }
}

template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler,
                                       Qt::ConnectionType type)
{
    constexpr bool kMember = std::is_member_function_pointer_v<Handler>;
    // Callable only with the arguments the handler takes, so Qt passes that many of the signal's.
    auto guarded = [ receiver, handler ](auto... args) requires(
        kMember ? std::is_invocable_v<Handler, Receiver*, decltype(args)...>
                : std::is_invocable_v<Handler, decltype(args)...>)
    {
        RunGuarded([&] {
            if constexpr (kMember) {
                std::invoke(handler, receiver, args...);
            } else {
                std::invoke(handler, args...);
            }
        });
    };
    return QObject::connect(sender, signal, receiver, std::move(guarded), type);
}
