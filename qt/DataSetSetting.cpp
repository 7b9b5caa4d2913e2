#include "DataSetSetting.h"

#include <QSettings>

#include "ZarnMessages.h"

namespace {

constexpr const char* kKey = "DataSet/Name";

QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(zarn::messages::kApplicationTitle), QStringLiteral("zarn_tel"));
}

}  // namespace

std::string LoadDataSetSetting()
{
    return UserSettings().value(QLatin1String(kKey), QString()).toString().toStdString();
}

void SaveDataSetSetting(const std::string& name)
{
    QSettings settings = UserSettings();
    settings.setValue(QLatin1String(kKey), QString::fromStdString(name));
    settings.sync();
}
