// What the results mean: the one-line caution the window shows under the result list and the
// command-line tool prints after the information page. Both front ends take it from here, so they say
// the same thing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// The caution (code page 932, one line, no line break), built from the dates of the data sets that
// were read ("yyyy/mm/dd" as the loader formats them): the results name the carrier a number block was
// designated to at that date (a range when the dates differ), and a number may since have moved to
// another carrier. With no date it says that no dictionary is loaded and that plug-ins (mask) go into
// pluginDir.
std::string BuildCaution(const std::vector<std::string>& dates, const std::filesystem::path& pluginDir);

// The kinds of result a row can have, counted as the rows are built.
struct ResultTally {
    std::size_t rows = 0;
    std::size_t resolved = 0;      // a carrier
    std::size_t unidentified = 0;  // "特定できません"
    std::size_t empty = 0;         // no result

    void Add(std::string_view result);
};

// "全 n 行: 特定 a / 特定できません b / 結果なし c" (code page 932), the numbers grouped by thousands.
std::string TallyText(const ResultTally& tally);

// A count as the windows show it, on every page alike: its digits grouped by thousands with commas
// ("487,327"). Files and the clipboard keep plain digits.
std::string GroupedCount(std::uint64_t n);
// "表記ゆれを許容すると n 行を特定できます" (code page 932), n grouped by thousands as in TallyText.
std::string LenientOfferText(std::size_t rows);

}  // namespace zarn
