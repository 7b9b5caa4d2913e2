// A line's text in the output encoding, piece by piece as the read buffer holds it, and the code page 932
// key a UTF-8 line resolves by. Each conversion takes what it can of n bytes and returns how many it
// used: less than n only when the last character is cut off and more may follow (final false).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OutputSink.h"
#include "ZarnCharTables.h"

namespace zarn::cli {

// UTF-8 in, UTF-8 out: valid text as it is, each byte that starts no character as U+FFFD.
std::size_t Utf8ToUtf8(OutputSink& sink, const unsigned char* s, std::size_t n, bool final);
// UTF-8 in, code page 932 out: a character with no form there (or an invalid byte) as '?', counted in
// replaced.
std::size_t Utf8ToCp932(OutputSink& sink, Cp932CharTables& tables, const unsigned char* s, std::size_t n, bool final,
                        std::uint64_t& replaced);
// Code page 932 in, UTF-8 out: bytes that form no character as U+FFFD.
std::size_t Cp932ToUtf8(OutputSink& sink, Cp932CharTables& tables, const unsigned char* s, std::size_t n, bool final);

// The code page 932 form of the start of a UTF-8 line into buffer (kLineCut + 2 bytes): enough bytes for
// the resolution, which looks at no more than kLineCut of them.
std::string_view Utf8Key(const unsigned char* s, std::size_t n, char* buffer, Cp932CharTables& tables);

}  // namespace zarn::cli
