// zarn_tel: the desktop program. One window; the dictionaries load once it is on screen.
#include <cstdio>

#include "ZarnApplication.h"
#include "ZarnCommandLine.h"
#include "ZarnVersion.h"
#include "zarn_tel_u.h"

int main(int argc, char* argv[])
{
    switch (EarlyCommandLineAction(argc, argv)) {
        case TWindowCommandLine::TAction::Help:
            std::fputs(kWindowUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case TWindowCommandLine::TAction::Version:
            std::fputs(zarn::VersionBanner("zarn_tel").c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        default: break;
    }
    ZarnApplication app(argc, argv);
    const TWindowCommandLine line = ParseWindowCommandLine(QApplication::arguments().mid(1));
    if (line.action == TWindowCommandLine::TAction::Error) {
        std::fprintf(stderr, "zarn_tel: %s\nTry 'zarn_tel --help' for more information.\n", qPrintable(line.error));
        return 64;
    }
    TForm1 form;
    if (!line.file.isEmpty()) {
        OpenWhenLoaded(form, line.file);
    }
    form.show();
    return app.exec();
}
