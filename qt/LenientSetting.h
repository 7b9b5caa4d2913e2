// The lenient-reading switch, remembered between runs in the user's settings (QSettings, native
// format, "ZarnNorvane"/"zarn_tel"). Off until the user turns it on.
#pragma once

bool LoadLenientSetting();
void SaveLenientSetting(bool lenient);
