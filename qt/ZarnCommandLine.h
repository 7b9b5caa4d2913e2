// The desktop program's own command line: -h/--help, -V/--version and one file to open. Qt takes its
// own options (-platform, -style, ...) out of the arguments first.
#pragma once

#include <QString>
#include <QStringList>

class TForm1;

struct TWindowCommandLine {
    enum class TAction { Run, Help, Version, Error };
    TAction action = TAction::Run;
    QString file;   // the file to open once the dictionaries are loaded; empty for none
    QString error;  // for TAction::Error: what was wrong, one line
};

// --help: in English, in Japanese, and the one in the user's language (Japanese where the command-line
// tool's is, zarn::UserReadsJapanese).
extern const char* const kWindowUsage;
extern const char* const kWindowUsageJapanese;
const char* WindowUsage();

// Help and version are answered before the application object exists, so they need no display.
TWindowCommandLine::TAction EarlyCommandLineAction(int argc, char** argv);

// The arguments Qt left, without the program name, read by QCommandLineParser: at most one FILE; "--"
// ends the options and "-" is a file name.
TWindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// Opens path as the open command would, once (the first time) the window's dictionaries are loaded, so
// its numbers resolve against them.
void OpenWhenLoaded(TForm1& form, const QString& path);
