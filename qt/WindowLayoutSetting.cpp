/*
 * Keeps the splitter's share and the window's size and maximised state in the user's settings.
 * KeepEditorShare joins loading and saving: it sizes both panes from the stored share, then stores
 * a new one at each move of the handle. Usable checks the share in both directions.
 */
#include "WindowLayoutSetting.h"

#include <QSettings>
#include <QSplitter>

#include <cmath>

#include "UserSettings.h"

namespace {

constexpr const char* kKey = "Window/EditorShare";
constexpr const char* kSizeKey = "Window/Size";
constexpr const char* kMaximizedKey = "Window/Maximized";

bool Usable(double share)
{
    // The ends are excluded: a pane dragged shut gives 0 or 1, which is not stored, so the last
    // share with both panes open stays.
    return std::isfinite(share) && share > 0.0 && share < 1.0;
}

}  // namespace

double LoadEditorShare(double defaultShare)
{
    bool ok = false;
    const double share = UserSettings().value(QLatin1String(kKey)).toDouble(&ok);
    return ok && Usable(share) ? share : defaultShare;
}

void SaveEditorShare(double share)
{
    if (!Usable(share)) {
        return;
    }
    QSettings settings = UserSettings();
    settings.setValue(QLatin1String(kKey), share);
    settings.sync();
}

TWindowSizeSetting LoadWindowSize()
{
    const QSettings settings = UserSettings();
    TWindowSizeSetting setting;
    setting.size = settings.value(QLatin1String(kSizeKey)).toSize();
    setting.maximized = settings.value(QLatin1String(kMaximizedKey)).toBool();
    return setting;
}

void SaveWindowSize(const TWindowSizeSetting& setting)
{
    // An invalid size leaves both keys as they were, the maximised flag included.
    if (!setting.size.isValid()) {
        return;
    }
    QSettings settings = UserSettings();
    settings.setValue(QLatin1String(kSizeKey), setting.size);
    settings.setValue(QLatin1String(kMaximizedKey), setting.maximized);
    settings.sync();
}

void KeepEditorShare(QSplitter& splitter, double defaultShare)
{
    // Equal stretch factors: QSplitter then hands out a change of width in proportion to the widgets'
    // present widths, so each keeps its share.
    splitter.setStretchFactor(0, 1);
    splitter.setStretchFactor(1, 1);
    const int total = splitter.width() - splitter.handleWidth();
    // The share applies to the width without the handle: 1005 pixels less a 5-pixel handle, at
    // 0.4, give 400 and 600.
    const int first = static_cast<int>(std::lround(total * LoadEditorShare(defaultShare)));
    splitter.setSizes({first, total - first});
    QObject::connect(&splitter, &QSplitter::splitterMoved, &splitter, [&splitter] {
        const QList<int> sizes = splitter.sizes();
        const int sum = sizes.value(0) + sizes.value(1);
        if (sum > 0) {
            SaveEditorShare(static_cast<double>(sizes.value(0)) / sum);
        }
    });
}
