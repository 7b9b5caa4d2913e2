// zarn_tel: the desktop program. One window; the dictionaries load once it is on screen.
#include "ZarnApplication.h"
#include "zarn_tel_u.h"

int main(int argc, char* argv[])
{
    ZarnApplication app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
