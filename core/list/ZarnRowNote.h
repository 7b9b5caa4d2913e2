// The plain word on a row, where its result is read (the tool-tip of its result cell, in both windows):
// what the result means, and where the set in use is silent or another set names another holder, what
// the other sets know; for a blank row no set knows, what kind of number it is. The other sets never
// change a result: they speak only here and in the offer.
#pragma once

#include <string>
#include <string_view>

#include "ZarnDataSets.h"
#include "ZarnLenient.h"

namespace zarn {

// The note (UTF-8) on a row with this result (code page 932) for this line (code page 932), read the
// given way; lenientWouldResolve as the row keeps it.
std::string ResultNote(std::string_view result, std::string_view cp932line, bool lenientWouldResolve, Reading reading,
                       const DataSets& sets);

// The number of a line as the reading sees it (ASCII digits in national form), or empty when the line
// is no number to that reading.
std::string NumberOfLine(std::string_view cp932line, Reading reading);

// The status bar's offer (UTF-8): "2020年の辞書にすると N 行を特定できます" for the offered set.
std::string DataSetOfferText(const DataSets::Set& offered, std::size_t rows);
// Its tool-tip (UTF-8).
std::string DataSetOfferHint(const DataSets::Set& offered);

}  // namespace zarn
