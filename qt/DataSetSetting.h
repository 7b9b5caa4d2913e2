// The data set chosen (ﾂｰﾙ → 電話番号辞書), remembered between runs in the user's settings as the lenient
// switch is (QSettings, native format, "ZarnNorvane"/"zarn_tel", key "DataSet/Name"): the name of its
// folder under dll, empty for the default set.
#pragma once

#include <string>

std::string LoadDataSetSetting();
void SaveDataSetSetting(const std::string& name);
