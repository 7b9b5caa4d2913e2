// Figures of the desktop program, taken with the real window on the offscreen platform and the real
// plug-ins beside the program: start-up until the dictionaries are loaded, the rebuild after pasting
// 100,000 and 1,000,000 lines, one typed character in a 100,000-line editor, sorting 1,000,000 rows by
// each column, and the peak memory. Prints the figures next to their goals.
//   QT_QPA_PLATFORM=offscreen bench_gui
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "ResultModel.h"
#include "RichEditDD.h"
#include "ZarnApplication.h"
#include "ZarnSummary.h"
#include "zarn_tel_u.h"

namespace {

// Numbers over the three plug-ins' blocks, with a few lines that resolve to nothing.
QString NumberLines(int count)
{
    static const char* const prefixes[] = {"090", "080", "070", "03", "abc"};
    QString text;
    text.reserve(count * 15);
    for (int i = 0; i < count; ++i) {
        const unsigned mix = static_cast<unsigned>(i) * 2654435761u;
        text += QString::asprintf("%s-%04u-%04u\n", prefixes[i % 5], (mix >> 8) % 10000, (mix >> 20) % 10000);
    }
    return text;
}

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

void Report(const char* what, double ms, double goalMs)
{
    if (qEnvironmentVariableIsSet("ZARN_BENCH_MEMORY")) {
        std::printf("    [peak so far %ld MB]\n", PeakKiB() / 1024);
    }
    std::printf("%-55s %10.1f ms   (goal < %.0f ms)%s\n", what, ms, goalMs, ms < goalMs ? "" : "   MISSED");
    std::fflush(stdout);
}

double Ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Pastes text over the editor's whole content, as Ctrl+A, Ctrl+V would; returns the milliseconds until
// the result list holds the new rows.
double Paste(TForm1& form, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    form.Editor()->selectAll();
    form.Editor()->insertPlainText(text);
    return Ms(timer);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QElapsedTimer startup;
    startup.start();
    ZarnApplication app(argc, argv);
    // Measured as the program first starts (exact reading), whatever the user's own settings say.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TForm1 form(nullptr, TForm1Options{ZARN_BUILT_PLUGIN_DIR, {}});
    bool loaded = false;
    QObject::connect(&form, &TForm1::DictionariesLoaded, [&loaded] { loaded = true; });
    form.show();
    while (!loaded) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Report("start-up until the dictionaries are loaded", Ms(startup), 300);
    std::printf("  (%d information lines)\n", form.RichEdit1->blockCount());

    const QString lines100k = NumberLines(100000);
    const QString lines1m = NumberLines(1000000);

    const double paste100k = Paste(form, lines100k);
    Report("paste 100,000 lines, list current", paste100k, 300);
    {
        QElapsedTimer timer;
        timer.start();
        form.RichEdit1Change(nullptr);
        Report("  of which the rebuild alone (100,000 rows)", Ms(timer), 300);
    }

    // One character typed at the end of the 100,000-line editor.
    {
        form.Editor()->setFocus();
        form.Editor()->moveCursor(QTextCursor::End);
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(form.Editor(), &press);
        const double ms = Ms(timer);
        Report("one typed character in 100,000 lines, list current", ms, 100);
        std::printf("  (%d rows)\n", form.ResultModel()->rowCount());
    }

    const double paste1m = Paste(form, lines1m);
    Report("paste 1,000,000 lines, list current", paste1m, 3000);
    {
        QElapsedTimer timer;
        timer.start();
        form.RichEdit1Change(nullptr);
        Report("  of which the rebuild alone (1,000,000 rows)", Ms(timer), 3000);
        std::printf("  (%d rows)\n", form.ResultModel()->rowCount());
    }
    {
        QElapsedTimer timer;
        timer.start();
        const zarn::Summary summary = zarn::SummariseRows(form.ResultModel()->Rows());
        Report("  of which the summary's count (1,000,000 rows)", Ms(timer), 150);
        form.N15->trigger();  // lenient reading: one more rebuild
        timer.start();
        form.RichEdit1Change(nullptr);
        Report("  the rebuild alone, lenient reading (1,000,000 rows)", Ms(timer), 3000);
        form.N15->trigger();
        std::printf("  (%llu rows counted)\n", static_cast<unsigned long long>(summary.total));
    }
    QApplication::processEvents();
    {
        QElapsedTimer timer;
        timer.start();
        form.Splitter1->setSizes({form.Panel2->width() + 40, form.PageControl1->width() - 40});
        QApplication::processEvents();
        Report("widen the 1,000,000-line editor by the splitter, repainted", Ms(timer), 100);
    }

    for (int column : {0, 1}) {
        for (int click = 0; click < 2; ++click) {
            QElapsedTimer timer;
            timer.start();
            form.ListView1ColumnClick(column);
            char what[80];
            std::snprintf(what, sizeof what, "sort 1,000,000 rows by column %d %s", column,
                          form.CurrentSort().ascending[column] ? "ascending" : "descending");
            Report(what, Ms(timer), 1000);
        }
    }
    QApplication::processEvents();

    const long peak = PeakKiB();
    std::printf("%-55s %10.1f MB   (goal < 400 MB)%s\n", "peak memory with 1,000,000 lines", peak / 1024.0,
                peak / 1024.0 < 400 ? "" : "   MISSED");
    return 0;
}
