/*
 * Chooses the caution by whether any data-set date is known, and assembles it from fixed texts
 * converted to code page 932.
 */
#include "ZarnCaution.h"

#include <algorithm>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnTextCodec.h"

namespace zarn {

std::string BuildCaution(const std::vector<std::string>& dates, const std::filesystem::path& pluginDir)
{
    if (dates.empty()) {
        const auto& parts = messages::kNoDictionary;
        return ToCp932(parts[0]) + std::string(PluginMask()) + ToCp932(parts[1]) + PathText(pluginDir) +
               ToCp932(parts[2]);
    }
    // Year-first, zero-padded dates sort as text: 2005/09/03 and 2004/01/10 give the range
    // 2004/01/10 to 2005/09/03.
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    const std::string when = *first == *last ? *first : *first + ToCp932(messages::kDateRangeSeparator) + *last;
    return ToCp932(messages::kResultsAsOf[0]) + when + ToCp932(messages::kResultsAsOf[1]);
}

}  // namespace zarn
