// The question of the save of an opened spreadsheet when no column reads as telephone numbers: a small
// modal dialog with the columns' names in a list, made in memory (no resource of its own).
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zarn::win {

// The index of the column the user chose; none when cancelled (or there are no names).
std::optional<std::size_t> AskColumnInDialog(HWND owner, const std::vector<std::wstring>& names);

}  // namespace zarn::win
