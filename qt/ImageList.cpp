#include "ImageList.h"

#include <QString>

// The pictures are compiled into this static library; nothing else refers to them, so they are
// registered by hand before the first look-up (a linker would otherwise drop them).
static void RegisterIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

QIcon ImageList1Icon(int index)
{
    // One name per picture: the theme's icon name, and the file of the same name under :/icons/.
    const char* name = nullptr;
    switch (index) {
        case 0: name = "edit-cut"; break;
        case 1: name = "edit-copy"; break;
        case 2: name = "edit-paste"; break;
        case 7: name = "document-open"; break;
        case 8: name = "document-save"; break;
        default: return {};
    }
    RegisterIcons();
    const QString themeName = QString::fromLatin1(name);
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/%1.svg").arg(themeName)));
}
