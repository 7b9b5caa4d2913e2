// Whether a file chosen as a list is text at all: a program, an image or an archive opened by mistake
// would otherwise load as lines of replacement characters. The windows ask before loading such a file.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarn {

// How much of the start of a file decides.
inline constexpr std::size_t kNotTextSample = 4096;

// Whether the start of a file (its first kNotTextSample bytes, or all of a shorter one) is mostly not
// text in either encoding a list comes in. Text in UTF-16, with a byte-order mark or without one
// (FindUnmarkedUtf16), is text. Otherwise the bytes are read both as UTF-8 and as code page 932: a
// byte is foreign when it is a control character other than TAB, LF, FF and CR, or is no part of a
// character in that encoding. When even the better of the two readings leaves more than one byte in
// sixteen foreign (and at least four), the bytes are not text. Lists in either encoding have none (a stray one is no
// reason to ask); random bytes have about one in six in code page 932, an executable far more. An
// empty file is text.
bool IsMostlyNotText(std::string_view start);

}  // namespace zarn
