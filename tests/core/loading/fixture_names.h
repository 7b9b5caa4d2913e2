// Where the loading tests' fixture plug-ins lie (built below fixtures/, see CMakeLists.txt) and how a
// fixture library's file is named on this platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

inline const fs::path kFixtures = ZARN_FIXTURE_DIR;

// A fixture library's file name: the stem and this platform's plug-in suffix.
inline std::string Lib(std::string_view stem)
{
    return std::string(stem) + ZARN_PLUGIN_SUFFIX;
}
