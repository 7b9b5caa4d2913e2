/*
 * Loads and saves one string under a shared key, converting between UTF-8 std::string and QString.
 */
#include "DataSetSetting.h"

#include <QSettings>

#include "UserSettings.h"

namespace {

constexpr const char* kKey = "DataSet/Name";

}  // namespace

std::string LoadDataSetSetting()
{
    // A key never saved reads as the empty string.
    return UserSettings().value(QLatin1String(kKey), QString()).toString().toStdString();
}

void SaveDataSetSetting(const std::string& name)
{
    QSettings settings = UserSettings();
    settings.setValue(QLatin1String(kKey), QString::fromStdString(name));
    settings.sync();
}
