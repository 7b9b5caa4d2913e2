// Counts as the windows show them: the tally of the rows by their kind of result, the count of rows that
// lenient reading would resolve, and any count grouped by thousands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

// The kinds of result a row can have, counted as the rows are built.
struct ResultTally {
    std::size_t rows = 0;
    std::size_t resolved = 0;      // a carrier
    std::size_t unidentified = 0;  // "特定できません"
    std::size_t empty = 0;         // no result

    void Add(std::string_view result);
};

// How many words the counts keep: all of them, shorter ones, or the numbers alone (for a narrow window).
enum class TallyForm { Whole, Short, Numbers };

// "全 n 行: 特定 a / 特定できません b / 結果なし c" (code page 932), the numbers grouped by thousands;
// Short: "全 n 行: 特定 a / 不明 b / なし c"; Numbers: "全 n 行: a / b / c".
std::string TallyText(const ResultTally& tally, TallyForm form = TallyForm::Whole);

// A count as the windows show it, on every page alike: its digits grouped by thousands with commas
// ("487,327"). Files and the clipboard keep plain digits.
std::string GroupedCount(std::uint64_t n);
// "表記ゆれを許容すると n 行を特定できます" (code page 932), n grouped by thousands as in TallyText.
std::string LenientOfferText(std::size_t rows);

}  // namespace zarn
