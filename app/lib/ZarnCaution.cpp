/*
 * Builds the notices about the dictionary and the row counts as code page 932 text. ResultTally
 * sorts results into three kinds, and TallyText prints its totals.
 */
#include "ZarnCaution.h"

#include <algorithm>

#include "ZarnLoader.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace zarn {
namespace {

// Commas go in from the right, so earlier positions stay valid: 1234567 becomes 1234,567, then
// 1,234,567. Up to three digits stay as they are.
std::string Grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

std::string BuildCaution(const std::vector<std::string>& dates, const std::filesystem::path& pluginDir) {
    if (dates.empty()) {
        return ToCp932("電話番号辞書が読み込まれていません。辞書プラグイン (") + std::string(PluginMask()) +
               ToCp932(") を「") + PathText(pluginDir) + ToCp932("」に置いてください。");
    }
    // Dates are compared as text, so they must be written in a form that sorts by time. Equal ends
    // print one date, not a range.
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    const std::string when = *first == *last ? *first : *first + ToCp932("～") + *last;
    return ToCp932("結果は ") + when +
           ToCp932(" 時点で番号帯が割り当てられていた事業者です。その後、番号ポータビリティなどで"
                   "ほかの事業者に移った番号もあります。");
}

void ResultTally::Add(std::string_view result) {
    ++rows;
    if (result.empty()) {
        ++empty;
    } else if (result == kUnidentified) {
        ++unidentified;
    } else {
        ++resolved;
    }
}

std::string TallyText(const ResultTally& tally) {
    return ToCp932("全 ") + Grouped(tally.rows) + ToCp932(" 行: 特定 ") + Grouped(tally.resolved) +
           ToCp932(" / 特定できません ") + Grouped(tally.unidentified) + ToCp932(" / 結果なし ") +
           Grouped(tally.empty);
}

}  // namespace zarn
