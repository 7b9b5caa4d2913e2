#include "ZarnCaution.h"

#include <algorithm>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace zarn {

std::string GroupedCount(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string BuildCaution(const std::vector<std::string>& dates, const std::filesystem::path& pluginDir)
{
    if (dates.empty()) {
        const auto& parts = messages::kNoDictionary;
        return ToCp932(parts[0]) + std::string(PluginMask()) + ToCp932(parts[1]) + PathText(pluginDir) +
               ToCp932(parts[2]);
    }
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    const std::string when = *first == *last ? *first : *first + ToCp932(messages::kDateRangeSeparator) + *last;
    return ToCp932(messages::kResultsAsOf[0]) + when + ToCp932(messages::kResultsAsOf[1]);
}

void ResultTally::Add(std::string_view result)
{
    ++rows;
    if (result.empty()) {
        ++empty;
    } else if (result == kUnidentified) {
        ++unidentified;
    } else {
        ++resolved;
    }
}

std::string TallyText(const ResultTally& tally)
{
    const auto& parts = messages::kTally;
    return ToCp932(parts[0]) + GroupedCount(tally.rows) + ToCp932(parts[1]) + GroupedCount(tally.resolved) +
           ToCp932(parts[2]) + GroupedCount(tally.unidentified) + ToCp932(parts[3]) + GroupedCount(tally.empty);
}

std::string LenientOfferText(std::size_t rows)
{
    const auto& parts = messages::kLenientOffer;
    return ToCp932(parts[0]) + GroupedCount(rows) + ToCp932(parts[1]);
}

}  // namespace zarn
