// Figures of the desktop program, taken with the real window on the offscreen platform and the real
// plug-ins beside the program: start-up until the dictionaries are loaded, pasting 100,000 and
// 1,000,000 lines until the result list is current, one typed character in a 100,000- and a
// 1,000,000-line editor (unsorted and sorted), opening a 1,000,000-line file, sorting 1,000,000 rows by
// each column, and the peak memory. Last, for scale, the same 1,000,000-line paste into a bare
// QPlainTextEdit in the same process. Prints the figures next to their goals.
//   QT_QPA_PLATFORM=offscreen bench_gui
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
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

// Wall time and the process's processor time together: on a machine shared with other work the wall
// time grows with the others' load, the processor time much less.
class Stopwatch {
public:
    void start()
    {
        FWall.start();
        FCpu = std::clock();
    }
    double WallMs() const { return static_cast<double>(FWall.nsecsElapsed()) / 1e6; }
    double CpuMs() const { return static_cast<double>(std::clock() - FCpu) * 1000.0 / CLOCKS_PER_SEC; }

private:
    QElapsedTimer FWall;
    std::clock_t FCpu = 0;
};

// The processor time of the step measured last, printed beside its wall time.
double LastCpuMs = 0;

void Report(const char* what, double ms, double goalMs)
{
    if (qEnvironmentVariableIsSet("ZARN_BENCH_MEMORY")) {
        std::printf("    [peak so far %ld MB]\n", PeakKiB() / 1024);
    }
    std::printf("%-55s %10.1f ms   (goal < %.0f ms)%s   [processor %.0f ms]\n", what, ms, goalMs,
                ms < goalMs ? "" : "   MISSED", LastCpuMs);
    std::fflush(stdout);
}

double Ms(const Stopwatch& timer)
{
    LastCpuMs = timer.CpuMs();
    return timer.WallMs();
}

// Pastes text over the editor's whole content, as Ctrl+A, Ctrl+V would; returns the milliseconds until
// the result list holds the new rows and the window has painted them.
double Paste(TForm1& form, const QString& text)
{
    Stopwatch timer;
    timer.start();
    form.Editor()->selectAll();
    form.Editor()->insertPlainText(text);
    QApplication::processEvents();
    return Ms(timer);
}

// One character typed at pos (a line start), as the keyboard delivers it; milliseconds until the list
// is current and painted.
double TypeAt(TForm1& form, int pos)
{
    form.Editor()->setFocus();
    form.Editor()->setSelection(pos, pos);
    QApplication::processEvents();
    Stopwatch timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(form.Editor(), &press);
    QApplication::processEvents();
    return Ms(timer);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Stopwatch startup;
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
    Report("paste 100,000 lines, list current", paste100k, 100);
    {
        Stopwatch timer;
        timer.start();
        form.RichEdit1Change(nullptr);
        Report("  of which the rebuild alone (100,000 rows)", Ms(timer), 100);
    }

    Report("one typed character in 100,000 lines, list current", TypeAt(form, form.Editor()->Store().Size()), 16);

    const double paste1m = Paste(form, lines1m);
    Report("paste 1,000,000 lines, list current", paste1m, 1000);
    {
        Stopwatch timer;
        timer.start();
        form.RichEdit1Change(nullptr);
        Report("  of which the rebuild alone (1,000,000 rows)", Ms(timer), 1000);
        std::printf("  (%d rows)\n", form.ResultModel()->rowCount());
    }
    {
        Stopwatch timer;
        timer.start();
        const zarn::Summary summary = form.ResultModel()->CarrierSummary();
        Report("  of which the summary's count (1,000,000 rows)", Ms(timer), 150);
        form.N15->trigger();  // lenient reading: one more rebuild
        timer.start();
        form.RichEdit1Change(nullptr);
        Report("  the rebuild alone, lenient reading (1,000,000 rows)", Ms(timer), 3000);
        form.N15->trigger();
        std::printf("  (%llu rows counted)\n", static_cast<unsigned long long>(summary.total));
    }
    QApplication::processEvents();
    const TZarnTextStore& store = form.Editor()->Store();
    Report("one typed character in the middle of 1,000,000 lines", TypeAt(form, store.LineStart(500000)), 16);
    {
        form.Editor()->setFocus();
        Stopwatch timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(form.Editor(), &press);
        QApplication::processEvents();
        Report("Return in the middle of 1,000,000 lines", Ms(timer), 16);
    }
    {
        Stopwatch timer;
        timer.start();
        form.Splitter1->setSizes({form.Panel2->width() + 40, form.PageControl1->width() - 40});
        QApplication::processEvents();
        Report("widen the 1,000,000-line editor by the splitter, repainted", Ms(timer), 100);
    }

    for (int column : {0, 1}) {
        for (int click = 0; click < 2; ++click) {
            Stopwatch timer;
            timer.start();
            form.ListView1ColumnClick(column);
            char what[80];
            std::snprintf(what, sizeof what, "sort 1,000,000 rows by column %d %s", column,
                          form.CurrentSort().ascending[column] ? "ascending" : "descending");
            Report(what, Ms(timer), 1000);
        }
    }
    QApplication::processEvents();
    // Sorted by the numbers: a typed character moves its row to its sorted place.
    Report("one typed character in 1,000,000 sorted lines (first)", TypeAt(form, store.LineStart(250000)), 1000);
    Report("one typed character in 1,000,000 sorted lines (next)", TypeAt(form, store.LineStart(750000)), 16);

    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("numbers.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(lines1m.toUtf8()) < 0) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
        file.close();
        Stopwatch timer;
        timer.start();
        form.RichEditDD1Drop({path});
        QApplication::processEvents();
        Report("open a 1,000,000-line file, list current", Ms(timer), 1000);
    }

    const long peak = PeakKiB();
    std::printf("%-55s %10.1f MB   (goal < 300 MB)%s\n", "peak memory with 1,000,000 lines", peak / 1024.0,
                peak / 1024.0 < 300 ? "" : "   MISSED");

    // The same paste into Qt's own plain-text editor, last, so its memory is not in the figure above.
    {
        QPlainTextEdit bare;
        bare.setLineWrapMode(QPlainTextEdit::NoWrap);
        bare.resize(200, 200);
        bare.show();
        QApplication::processEvents();
        Stopwatch timer;
        timer.start();
        bare.selectAll();
        bare.insertPlainText(lines1m);
        QApplication::processEvents();
        const double bareMs = Ms(timer);
        std::printf("%-55s %10.1f ms   (%.1f times the editor's paste)\n",
                    "for scale: bare QPlainTextEdit paste, 1,000,000 lines", bareMs, bareMs / paste1m);
    }
    return 0;
}
