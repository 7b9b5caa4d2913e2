/*
 * Handles the desktop program's arguments in two passes. The early one reads the raw argv for help
 * and version alone; the later one takes the list Qt has left and reports errors in the returned
 * struct, not by exceptions. A file found there can go to OpenWhenLoaded, which waits for the
 * form's dictionary signal.
 */
#include "ZarnCommandLine.h"

#include <string_view>

#include "ZarnApplication.h"
#include "zarn_tel_u.h"

const char* const kWindowUsage =
    "Usage: zarn_tel [OPTION]... [FILE]\n"
    "Show the carrier of every Japanese telephone number of a list, in a window. FILE, when given, is\n"
    "opened as by the open command once the dictionaries are read.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted as well.\n"
    "\n"
    "Exit status: 0 the window was closed, or this text or the version was shown; 1 the program could\n"
    "not start (for example, no display); 64 bad usage.\n";

TWindowCommandLine::TAction EarlyCommandLineAction(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Unknown options are passed over here, since Qt's own are still in argv; behind -- even
        // -h is a file name.
        if (arg == "--") {
            break;
        }
        if (arg == "-h" || arg == "--help") {
            return TWindowCommandLine::TAction::Help;
        }
        if (arg == "-V" || arg == "--version") {
            return TWindowCommandLine::TAction::Version;
        }
    }
    return TWindowCommandLine::TAction::Run;
}

TWindowCommandLine ParseWindowCommandLine(const QStringList& arguments)
{
    TWindowCommandLine line;
    bool optionsEnded = false;
    for (const QString& arg : arguments) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            // The size test lets a lone - through as a file name.
            line.action = TWindowCommandLine::TAction::Error;
            line.error = QStringLiteral("unknown option '%1'").arg(arg);
            return line;
        } else if (!line.file.isEmpty()) {
            line.action = TWindowCommandLine::TAction::Error;
            line.error = QStringLiteral("only one FILE can be opened ('%1' and '%2' were given)").arg(line.file, arg);
            return line;
        } else {
            line.file = arg;
        }
    }
    return line;
}

void OpenWhenLoaded(TForm1& form, const QString& path)
{
    // The signal may come after this function has returned, so path is captured by value; form is
    // held by reference and must still exist then.
    ConnectGuarded(
        &form, &TForm1::DictionariesLoaded, &form, [&form, path] { form.RichEditDD1Drop(QStringList{path}); },
        Qt::SingleShotConnection);
}
