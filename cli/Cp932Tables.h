// Character-at-a-time conversion between code page 932 and Unicode for the streaming tool.
//
// The mapping is iconv's "CP932", the same the core's codec uses, so a line gets the same bytes here as in
// the window. iconv is asked once per distinct character and the answer kept in a table: a line then costs
// a table look-up per non-ASCII character instead of an iconv call (or an allocation) per line.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zarn::cli {

inline constexpr char32_t kReplacement = 0xFFFD;

class Cp932Tables {
public:
    Cp932Tables();
    ~Cp932Tables();
    Cp932Tables(const Cp932Tables&) = delete;
    Cp932Tables& operator=(const Cp932Tables&) = delete;

    // The code page 932 bytes of a code point into out (1 or 2 bytes); 0 when it has no form there.
    std::size_t Encode(char32_t cp, unsigned char out[2]);

    // The character at s (n >= 1 bytes available): its byte length (1 or 2) and code point. A byte that
    // starts no character is one kReplacement. When the last byte available is a lead byte and more
    // input may follow (final false), the result is 0: wait for the next byte.
    std::size_t Decode(const unsigned char* s, std::size_t n, bool final, char32_t& cp);
    // The code page 932 form of the UTF-8 character at s (n >= 1 bytes available) into out (1 or 2
    // bytes, their number in written); '?' for a character with no form there and for a byte that starts
    // no complete UTF-8 character. Returns how many bytes of s it took.
    std::size_t EncodeUtf8Char(const unsigned char* s, std::size_t n, char out[2], std::size_t& written);

private:
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    static constexpr std::uint32_t kNone = 0xFFFFFFFE;

    std::uint32_t AskEncode(char32_t cp);
    std::uint32_t AskDecode(const unsigned char* bytes, std::size_t length);

    iconv_t FToCp932;
    iconv_t FFromCp932;
    std::vector<std::uint32_t> FEncode;  // BMP code point -> length << 16 | code, kNone or kUnknown
    std::vector<std::uint32_t> FDecode;  // byte, or lead << 8 | trail -> code point, kNone or kUnknown
};

// UTF-8 helpers.
inline std::size_t PutUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

enum class Utf8Step { Char, Invalid, Incomplete };

// The UTF-8 character at s (n >= 1 bytes available). Char: length and code point set. Invalid: the first
// byte starts no valid character (overlong forms, surrogates and values past U+10FFFF included); take it
// as one replaced byte. Incomplete: a valid beginning cut off by the end of the bytes available.
inline Utf8Step NextUtf8(const unsigned char* s, std::size_t n, std::size_t& length, char32_t& cp) {
    const unsigned char b0 = s[0];
    char32_t minimum;
    if (b0 < 0x80) {
        length = 1;
        cp = b0;
        return Utf8Step::Char;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return Utf8Step::Invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= n) return Utf8Step::Incomplete;
        if ((s[i] & 0xC0) != 0x80) return Utf8Step::Invalid;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Utf8Step::Invalid;
    return Utf8Step::Char;
}

// Index of the first byte >= 0x80 in [s, s + n), or n. Inline: between two full-width characters the
// run is often empty, and a call would cost more than the look.
inline std::size_t FirstNonAscii(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    if (n > 0 && s[0] >= 0x80) return 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    for (; i < n; ++i) {
        if (s[i] >= 0x80) return i;
    }
    return n;
}

// Length of the longest start of [s, s + n) made of complete, valid UTF-8 characters (as NextUtf8 judges
// them). Full-width characters, three bytes each, and ASCII are taken without the general step.
inline std::size_t ValidUtf8Run(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            i += FirstNonAscii(s + i, n - i);
            continue;
        }
        // E1..EC and EE..EF lead three-byte characters whose every continuation is valid: no overlong
        // form (E0) and no surrogate (ED) among them.
        if (b >= 0xE1 && b != 0xED && b <= 0xEF && n - i >= 3 && (s[i + 1] & 0xC0) == 0x80 &&
            (s[i + 2] & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        if (NextUtf8(s + i, n - i, length, cp) != Utf8Step::Char) return i;
        i += length;
    }
    return n;
}

}  // namespace zarn::cli
