// The program's compiled-in version information, as the information page and `--version` show it.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

// One value of the program's compiled-in version information ("FileVersion", "LegalCopyright",
// "Comments", "ProductVersion", "ProductName"); the empty text for any other name.
std::string GetVersionValue(std::string_view name);

// What `--version` prints (UTF-8), in the form GNU tools use: "<program> (ZarnNorvane) <version>", the
// rights notice, the licence and the warranty lines.
std::string VersionBanner(std::string_view program);

}  // namespace zarn
