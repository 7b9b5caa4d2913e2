/*
 * Reads the window program's arguments in two passes. A raw scan of argv answers help and version
 * first and needs no Qt object; a second pass hands the arguments to QCommandLineParser and
 * returns an action, a file or a one-line error as a plain value, so nothing here prints or exits.
 * A file to open reaches the window through a one-time connection to its DictionariesLoaded
 * signal, which must be made before that signal is emitted.
 */
#include "ZarnCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <string_view>

#include "ZarnApplication.h"
#include "ZarnProgram.h"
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

const char* const kWindowUsageJapanese =
    "使い方: zarn_tel [オプション]... [ファイル]\n"
    "電話番号のリストの各番号について、その番号帯の事業者をウィンドウに表示します。ファイルを指定すると、\n"
    "辞書を読み込んだ後に開くコマンドと同じように開きます。\n"
    "\n"
    "  -h, --help     この説明を表示して終了する\n"
    "  -V, --version  バージョンを表示して終了する\n"
    "\n"
    "Qt 自身のオプション (-platform、-style など) も使えます。\n"
    "\n"
    "終了ステータス: 0 ウィンドウを閉じたか、この説明またはバージョンを表示した。1 起動できなかった\n"
    "(たとえばディスプレイがない)。64 使い方の誤り。\n";

const char* WindowUsage()
{
    return zarn::UserReadsJapanese() ? kWindowUsageJapanese : kWindowUsage;
}

namespace {

// The argument that named an unknown option, as the user wrote it ("--bogus", "-x", "--name=value").
QString AsGiven(const QStringList& arguments, const QString& name)
{
    for (const QString& arg : arguments) {
        // What follows "--" is a file name, so it cannot be the option that was refused.
        if (arg == QLatin1String("--")) {
            break;
        }
        // The parser reports names without dashes, so they are stripped for the comparison:
        // "--name=value" becomes "name=value", which matches the name "name" by its "name=" start.
        // An argument without a dash loses a letter here, but the test for a leading dash rejects
        // it.
        const QString bare = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        if (arg.startsWith(u'-') && (bare == name || bare.startsWith(name + u'='))) {
            return arg;
        }
    }
    return name;
}

}  // namespace

TWindowCommandLine::TAction EarlyCommandLineAction(int argc, char** argv)
{
    // Starts at 1 to skip the program name. The first match decides, so "-V -h" shows the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
    // -h and -V were answered before the window; they are named here so that they are no unknown options.
    QCommandLineParser parser;
    // Reads "-bogus" as one option of that name instead of the letters b, o, g, u and s, so the
    // error can quote the whole word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("V"), QStringLiteral("version")}));
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    TWindowCommandLine line;
    // parse() skips the first entry as the program name, which the arguments no longer have, so
    // one is put in front. Unlike process(), it reports failure to the caller and does not end the
    // program.
    if (!parser.parse(QStringList{QStringLiteral("zarn_tel")} + arguments)) {
        line.action = TWindowCommandLine::TAction::Error;
        line.error =
            QStringLiteral("unknown option '%1'").arg(AsGiven(arguments, parser.unknownOptionNames().value(0)));
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.action = TWindowCommandLine::TAction::Error;
        line.error = QStringLiteral("only one FILE can be opened ('%1' and '%2' were given)").arg(files[0], files[1]);
        return line;
    }
    // Empty when no file was given.
    line.file = files.value(0);
    return line;
}

void OpenWhenLoaded(TForm1& form, const QString& path)
{
    // The path is captured by value because the signal comes after this function has returned.
    ConnectGuarded(
        &form, &TForm1::DictionariesLoaded, &form, [&form, path] { form.RichEditDD1Drop(QStringList{path}); },
        Qt::SingleShotConnection);
}
