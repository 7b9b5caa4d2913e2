/*
 * Keeps one switch under one key; loading and saving open the same store through a shared helper.
 */
#include "LenientSetting.h"

#include <QSettings>

#include "ZarnMessages.h"

namespace {

constexpr const char* kKey = "Reading/Lenient";

QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(zarn::messages::kApplicationTitle), QStringLiteral("zarn_tel"));
}

}  // namespace

bool LoadLenientSetting()
{
    // A missing key reads as false, as does a stored text of "false" or "0".
    return UserSettings().value(QLatin1String(kKey), false).toBool();
}

void SaveLenientSetting(bool lenient)
{
    QSettings settings = UserSettings();
    settings.setValue(QLatin1String(kKey), lenient);
    settings.sync();
}
