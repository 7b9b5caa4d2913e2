// Lenient reading of a line as the input holds it. Code page 932 lines go to the core's reader as they
// are; a UTF-8 line is turned into code page 932 a few characters at a time, only until the reader has
// the number, so a long note after a number costs nothing.
#pragma once

#include <cstddef>

#include "Cp932Tables.h"
#include "ZarnLenient.h"

namespace zarn::cli {

// s holds n bytes of one line (no line break) in UTF-8. Characters with no code page 932 form, and
// bytes that are no UTF-8, reach the reader as '?', as they reach the exact reading.
zarn::ReducedNumber ReduceLenientUtf8(const unsigned char* s, std::size_t n, Cp932Tables& tables);

}  // namespace zarn::cli
