// Turning one typed line into the text of the result column.
#pragma once

#include <string>
#include <string_view>

#include "ZarnCp932Literal.h"
#include "ZarnMessages.h"
#include "ZarnTreeArray.h"

namespace zarn {

// The result when the whole number only begins stored keys, in code page 932.
inline constexpr std::string_view kUnidentified = Cp932Literal<messages::kUnidentified>;

// The lookup key of a line (code page 932 bytes): its first 15 bytes, trimmed of bytes <= 32 at both
// ends, with every '-' and ' ' removed and full-width digits turned into ASCII digits.
std::string NormaliseNumber(std::string_view line);

// The result for one input line (code page 932 bytes, no line break): the carrier of the number or of
// the longest prefix holding one, kUnidentified when the whole number only begins stored keys, or empty.
// The search gives up at the first shorter prefix that is only an inner node. Never throws; costs at
// most 15 bytes of work whatever the line's length, and allocates nothing.
// The returned text lives in the dictionary (or is kUnidentified): valid until the dictionary changes.
std::string_view ResolveCarrier(const TZarnTreeArrayString& dict, std::string_view line);

}  // namespace zarn
