// Character-at-a-time conversion between code page 932 and Unicode, for code that converts text as it
// streams past rather than a whole text at once.
//
// The answers are the codec's own (ZarnTextCodec), so a character gets the same bytes here as anywhere
// else in the system. The codec is asked once per distinct character and the answer kept: after that a
// character costs one table look-up instead of a conversion call and an allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZarnText.h"

namespace zarn {

class Cp932CharTables {
public:
    Cp932CharTables();

    // The code page 932 bytes of a code point into out (1 or 2 bytes); 0 when it has no form there.
    std::size_t Encode(char32_t cp, unsigned char out[2])
    {
        if (cp < 0x80) {
            out[0] = static_cast<unsigned char>(cp);
            return 1;
        }
        if (cp > 0xFFFF) {
            return 0;  // nothing outside the Basic Multilingual Plane has a code page 932 form
        }
        std::uint32_t& entry = FEncode[cp];
        if (entry == kUnknown) {
            entry = AskEncode(cp);
        }
        if (entry == kNone) {
            return 0;
        }
        const std::size_t length = entry >> 16;
        out[0] = static_cast<unsigned char>(length == 1 ? entry : entry >> 8);
        out[1] = static_cast<unsigned char>(entry);
        return length;
    }

    // The character at s (n >= 1 bytes available): its byte length (1 or 2) and code point. A byte that
    // starts no character is one kReplacementChar. A lead byte whose pair forms no character is replaced
    // alone, and the byte after it is read again on its own (it may be a line's ASCII text). When the
    // last byte available is a lead byte and more input may follow (final false), the result is 0: wait
    // for the next byte.
    std::size_t Decode(const unsigned char* s, std::size_t n, bool final, char32_t& cp)
    {
        const unsigned char b0 = s[0];
        if (b0 < 0x80) {
            cp = b0;
            return 1;
        }
        if (IsCp932Lead(b0)) {
            if (n < 2) {
                if (!final) {
                    return 0;
                }
                cp = kReplacementChar;
                return 1;
            }
            std::uint32_t& entry = FDecode[static_cast<std::size_t>(b0) << 8 | s[1]];
            if (entry == kUnknown) {
                entry = AskDecode(s, 2);
            }
            if (entry != kNone) {
                cp = entry;
                return 2;
            }
            cp = kReplacementChar;
            return 1;
        }
        std::uint32_t& entry = FDecode[b0];
        if (entry == kUnknown) {
            entry = AskDecode(s, 1);
        }
        cp = entry == kNone ? kReplacementChar : entry;
        return 1;
    }

    // The code page 932 form of the UTF-8 character at s (n >= 1 bytes available) into out (1 or 2
    // bytes, their number in written); '?' for a character with no form there and for a byte that starts
    // no complete UTF-8 character. Returns how many bytes of s it took.
    std::size_t EncodeUtf8Char(const unsigned char* s, std::size_t n, char out[2], std::size_t& written)
    {
        std::size_t length = 1;
        char32_t cp = 0;
        unsigned char bytes[2] = {};
        const Utf8Step step = NextUtf8(s, n, length, cp);
        const std::size_t encoded = step == Utf8Step::Char ? Encode(cp, bytes) : 0;
        if (encoded == 0) {
            out[0] = '?';
            written = 1;
            return step == Utf8Step::Char ? length : 1;
        }
        out[0] = static_cast<char>(bytes[0]);
        out[1] = static_cast<char>(bytes[1]);
        written = encoded;
        return length;
    }

private:
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    static constexpr std::uint32_t kNone = 0xFFFFFFFE;

    static std::uint32_t AskEncode(char32_t cp);
    static std::uint32_t AskDecode(const unsigned char* bytes, std::size_t length);

    std::vector<std::uint32_t> FEncode;  // BMP code point -> length << 16 | code, kNone or kUnknown
    std::vector<std::uint32_t> FDecode;  // byte, or lead << 8 | trail -> code point, kNone or kUnknown
};

}  // namespace zarn
