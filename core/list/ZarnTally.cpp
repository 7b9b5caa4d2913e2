/*
 * Counts results by kind and joins the counts, grouped by thousands, with message parts converted
 * to code page 932.
 */
#include "ZarnTally.h"

#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace zarn {

std::string GroupedCount(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    // Commas go in from the right, so the places still to come do not shift: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at 3 keeps a comma from the front of 123.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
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

std::string TallyText(const ResultTally& tally, TallyForm form)
{
    const auto& parts = form == TallyForm::Whole   ? messages::kTally
                        : form == TallyForm::Short ? messages::kTallyShort
                                                   : messages::kTallyNumbers;
    return ToCp932(parts[0]) + GroupedCount(tally.rows) + ToCp932(parts[1]) + GroupedCount(tally.resolved) +
           ToCp932(parts[2]) + GroupedCount(tally.unidentified) + ToCp932(parts[3]) + GroupedCount(tally.empty);
}

std::string LenientOfferText(std::size_t rows)
{
    const auto& parts = messages::kLenientOffer;
    return ToCp932(parts[0]) + GroupedCount(rows) + ToCp932(parts[1]);
}

}  // namespace zarn
