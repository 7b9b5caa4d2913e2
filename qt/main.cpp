// zarn_tel: the desktop program. One window; the dictionaries load once it is on screen.
#include <cstdio>

#include "ZarnApplication.h"
#include "ZarnCommandLine.h"
#include "ZarnProgram.h"
#include "ZarnVersion.h"
#include "zarn_tel_u.h"

// Help and version requests are answered on stdout and end the process before any application
// object exists. Otherwise the arguments are parsed a second time through Qt, and a usage error
// ends the run before the form is built. A file named there is handed over before the form is
// shown and the event loop starts.
int main(int argc, char* argv[])
{
    switch (EarlyCommandLineAction(argc, argv)) {
        case TWindowCommandLine::TAction::Help:
            std::fputs(WindowUsage(), stdout);
            // stdout is buffered, so a full disk or closed pipe may show only at the flush; the
            // exit code reports it.
            return std::fflush(stdout) == 0 ? zarn::kExitOk : zarn::kExitFailure;
        case TWindowCommandLine::TAction::Version:
            std::fputs(zarn::VersionBanner("zarn_tel").c_str(), stdout);
            return std::fflush(stdout) == 0 ? zarn::kExitOk : zarn::kExitFailure;
        default: break;
    }
    ZarnApplication app(argc, argv);
    // arguments() needs the application object and leaves out the options Qt took for itself;
    // mid(1) drops the program name.
    const TWindowCommandLine line = ParseWindowCommandLine(QApplication::arguments().mid(1));
    if (line.action == TWindowCommandLine::TAction::Error) {
        std::fputs(zarn::UsageErrorText("zarn_tel", line.error.toStdString()).c_str(), stderr);
        return zarn::kExitUsage;
    }
    TForm1 form;
    if (!line.file.isEmpty()) {
        OpenWhenLoaded(form, line.file);
    }
    form.show();
    return app.exec();
}
