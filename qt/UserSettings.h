// Where the window keeps what it remembers between runs (the user's own settings of the program):
// one place, so the layout, the reading switch and the data set are kept together.
#pragma once

#include <QSettings>

#include "ZarnMessages.h"

inline QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(zarn::messages::kApplicationTitle), QStringLiteral("zarn_tel"));
}
