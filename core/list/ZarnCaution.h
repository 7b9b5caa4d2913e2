// What the results mean: the one-line caution the window shows under the result list and the
// command-line tool prints after the information page. Both front ends take it from here, so they say
// the same thing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zarn {

// The caution (code page 932, one line, no line break), built from the dates of the data sets that
// were read ("yyyy/mm/dd" as the loader formats them): the results name the carrier a number block was
// designated to at that date (a range when the dates differ), and a number may since have moved to
// another carrier. With no date it says that no dictionary is loaded and that plug-ins (mask) go into
// pluginDir.
std::string BuildCaution(const std::vector<std::string>& dates, const std::filesystem::path& pluginDir);

}  // namespace zarn
