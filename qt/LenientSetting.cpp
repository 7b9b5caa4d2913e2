/*
 * Loads and saves one flag in the user's settings, both through the same key.
 */
#include "LenientSetting.h"

#include <QSettings>

#include "UserSettings.h"

namespace {

constexpr const char* kKey = "Reading/Lenient";

}  // namespace

bool LoadLenientSetting()
{
    return UserSettings().value(QLatin1String(kKey), false).toBool();
}

void SaveLenientSetting(bool lenient)
{
    QSettings settings = UserSettings();
    settings.setValue(QLatin1String(kKey), lenient);
    // Writes it out now; otherwise that happens only eventually.
    settings.sync();
}
