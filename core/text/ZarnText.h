// The byte-level facts about the two encodings the system meets, in one place: UTF-8 stepping and
// validation, code page 932 lead bytes, the ASCII fast path, the byte-order mark and the replacement
// character. Everything is inline: the command-line tool calls these for every character of every line,
// where a call would cost more than the work.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "ZarnLineScan.h"

namespace zarn {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr char32_t kReplacementChar = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// Full-width digits: "０".."９" are 0x82 0x4F..0x58 in code page 932 and U+FF10..U+FF19 (EF BC 90..99)
// in UTF-8.
inline constexpr unsigned char kFullWidthDigitLead = 0x82;
inline constexpr unsigned char kFullWidthZeroTrail = 0x4F;
inline constexpr unsigned char kFullWidthNineTrail = 0x58;
inline constexpr unsigned char kUtf8FullWidthDigit0 = 0xEF;
inline constexpr unsigned char kUtf8FullWidthDigit1 = 0xBC;
inline constexpr unsigned char kUtf8FullWidthZeroLast = 0x90;
inline constexpr unsigned char kUtf8FullWidthNineLast = 0x99;

// A byte that begins a double-byte character in code page 932.
constexpr bool IsCp932Lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// What each of the 256 byte values is to a scan, by kindOf(byte), made at compile time: a scan then costs
// one load and one branch a byte.
template <typename Kind, typename KindOf>
constexpr std::array<Kind, 256> ByteKindTable(KindOf kindOf)
{
    std::array<Kind, 256> kinds{};
    for (int b = 0; b < 256; ++b)
        kinds[b] = kindOf(static_cast<unsigned char>(b));
    return kinds;
}

// A byte that can end a double-byte character in code page 932; a lead byte followed by any other byte
// forms no character and stands alone.
constexpr bool IsCp932Trail(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Full-width digit d (0..9) in each encoding, and the digit a character's last byte stands for.
inline void PutCp932FullWidthDigit(unsigned d, char* out)
{
    out[0] = static_cast<char>(kFullWidthDigitLead);
    out[1] = static_cast<char>(kFullWidthZeroTrail + d);
}
inline void PutUtf8FullWidthDigit(unsigned d, char* out)
{
    out[0] = static_cast<char>(kUtf8FullWidthDigit0);
    out[1] = static_cast<char>(kUtf8FullWidthDigit1);
    out[2] = static_cast<char>(kUtf8FullWidthZeroLast + d);
}
// Whether the n >= 3 bytes at s begin with a full-width digit in UTF-8.
inline bool IsUtf8FullWidthDigit(const unsigned char* s, std::size_t n)
{
    return n >= 3 && s[0] == kUtf8FullWidthDigit0 && s[1] == kUtf8FullWidthDigit1 && s[2] >= kUtf8FullWidthZeroLast &&
           s[2] <= kUtf8FullWidthNineLast;
}

// ASCII is the same in both encodings: text that is all ASCII needs no converter.
inline bool IsAscii(std::string_view s)
{
    return FindNonAscii(reinterpret_cast<const unsigned char*>(s.data()), s.size()) == s.size();
}

enum class Utf8Step { Char, Invalid, Incomplete };

// The UTF-8 character at s (n >= 1 bytes available). Char: length and code point set. Invalid: the first
// byte starts no valid character (overlong forms, surrogates and values past U+10FFFF included); take it
// as one replaced byte. Incomplete: a valid beginning cut off by the end of the bytes available.
inline Utf8Step NextUtf8(const unsigned char* s, std::size_t n, std::size_t& length, char32_t& cp)
{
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
        if (i >= n) {
            return Utf8Step::Incomplete;
        }
        if ((s[i] & 0xC0) != 0x80) {
            return Utf8Step::Invalid;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return Utf8Step::Invalid;
    }
    return Utf8Step::Char;
}

// Writes the UTF-8 form of a code point (at most U+10FFFF) to out, which has room for four bytes;
// returns its length.
inline std::size_t PutUtf8(char32_t cp, char* out)
{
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

#ifdef ZARN_HAVE_SSE2
// Sixteen bytes at a time, the usual text of a list: ASCII, and three-byte characters led by E1..EC or
// EE..EF, which are valid whatever continuation bytes follow (no overlong form, no surrogate). s has
// sixteen readable bytes and starts a character. Returns how many of them are such characters: 16, or
// where a character that runs past the block begins; 0 when the block holds anything else, for the
// byte-wise step to judge.
inline std::size_t Utf8BlockStep(const unsigned char* s)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (high == 0) {
        return 16;
    }
    // Signed compares: 0x80..0xBF are -128..-65, 0xE1..0xEF are -31..-17.
    const auto continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(block, _mm_set1_epi8(-64))));
    const __m128i inLeadRange =
        _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-32)), _mm_cmplt_epi8(block, _mm_set1_epi8(-16)));
    const auto leads = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xED))), inLeadRange)));
    const unsigned expected = (leads << 1) | (leads << 2);  // where each lead's two continuation bytes are
    if ((leads | continuation) != high || continuation != (expected & 0xFFFF)) {
        return 0;
    }
    if (expected > 0xFFFF) {
        return static_cast<std::size_t>(31 - std::countl_zero(leads));  // the last lead, at 14 or 15
    }
    return 16;
}
#endif

#ifdef ZARN_HAVE_SSE2
// From i (a character's first byte) over whole 64-byte stretches that hold nothing but ASCII and
// three-byte characters led by E1..EC or EE..EF, judged by bit masks with no branch per block: every
// continuation byte must sit one or two places after such a lead and every lead must have both. Returns
// where the first stretch that is not like that begins, or fewer than 64 bytes are left; always a
// character's first byte (a character cut by the end of a stretch is left to the caller).
inline std::size_t SkipUtf8Stretches(const unsigned char* s, std::size_t n, std::size_t i)
{
    std::uint64_t leadsBefore = 0;  // the leads of the stretch before
    while (n - i >= 64) {
        std::uint64_t high = 0;
        std::uint64_t continuation = 0;
        std::uint64_t leads = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * k));
            // Signed compares: 0x80..0xBF are -128..-65, 0xE1..0xEF are -31..-17.
            const __m128i inLeadRange =
                _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-32)), _mm_cmplt_epi8(block, _mm_set1_epi8(-16)));
            const __m128i lead =
                _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xED))), inLeadRange);
            const int shift = 16 * k;
            high |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(block))) << shift;
            continuation |= static_cast<std::uint64_t>(static_cast<unsigned>(
                                _mm_movemask_epi8(_mm_cmplt_epi8(block, _mm_set1_epi8(-64)))))
                            << shift;
            leads |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lead))) << shift;
        }
        // A lead in the last two places of the stretch before has its continuation bytes here.
        const std::uint64_t carried = ((leadsBefore >> 63) * 3) | ((leadsBefore >> 62) & 1);
        if (continuation != ((leads << 1) | (leads << 2) | carried) || (leads | continuation) != high) {
            break;
        }
        leadsBefore = leads;
        i += 64;
    }
    // Back to the first byte of a character the last stretch taken left unfinished.
    return i - ((leadsBefore >> 63) != 0 ? 1 : (leadsBefore >> 62) & 1 ? 2 : 0);
}
#endif

// From i on, character by character (ASCII runs and three-byte characters sixteen bytes at a time), as
// long as characters begin before until: where the first that is invalid or cut short begins, else the
// end of the last one.
inline std::size_t ValidUtf8Steps(const unsigned char* s, std::size_t n, std::size_t i, std::size_t until)
{
    while (i < until) {
#ifdef ZARN_HAVE_SSE2
        if (n - i >= 16) {
            const std::size_t step = Utf8BlockStep(s + i);
            if (step != 0) {
                i += step;
                continue;
            }
        }
#endif
        const unsigned char b = s[i];
        if (b < 0x80) {
            i += FindNonAscii(s + i, n - i);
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
        if (NextUtf8(s + i, n - i, length, cp) != Utf8Step::Char) {
            return i;
        }
        i += length;
    }
    return i;
}

// Length of the longest start of [s, s + n) made of complete, valid UTF-8 characters (as NextUtf8 judges
// them). Long stretches of ASCII and of the three-byte characters of Japanese text are taken 64 bytes at a
// time, anything else by the general step.
inline std::size_t ValidUtf8Run(const unsigned char* s, std::size_t n)
{
    std::size_t i = 0;
#ifdef ZARN_HAVE_SSE2
    for (;;) {
        i = SkipUtf8Stretches(s, n, i);
        if (n - i < 64) {
            break;
        }
        // A stretch with anything else: its characters one by one, then the fast way again.
        const std::size_t until = i + 64;
        i = ValidUtf8Steps(s, n, i, until);
        if (i < until) {
            return i;
        }
    }
#endif
    return ValidUtf8Steps(s, n, i, n);
}

// Validity of a text handed over in stretches as UTF-8: a character may be cut between two stretches.
class Utf8Validator {
public:
    // false as soon as an invalid sequence shows.
    bool Feed(const unsigned char* s, std::size_t n)
    {
        // Finish the character the previous stretch ended in, one byte at a time so that exactly its own
        // bytes are taken.
        while (!FCarry.empty() && n > 0) {
            FCarry.push_back(*s++);
            --n;
            std::size_t length = 0;
            char32_t cp = 0;
            const Utf8Step step = NextUtf8(FCarry.data(), FCarry.size(), length, cp);
            if (step == Utf8Step::Invalid) {
                return false;
            }
            if (step == Utf8Step::Char) {
                FCarry.clear();
            }
        }
        const std::size_t i = ValidUtf8Run(s, n);
        if (i >= n) {
            return true;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        if (NextUtf8(s + i, n - i, length, cp) == Utf8Step::Invalid) {
            return false;
        }
        FCarry.assign(s + i, s + n);  // incomplete: the rest of the character comes with the next stretch
        return true;
    }
    // At the end of the text an unfinished character is invalid.
    bool Finish() const { return FCarry.empty(); }

private:
    std::vector<unsigned char> FCarry;  // the unfinished character of the previous stretch
};

// The length of the character at the start of s (n > 0 bytes left): a code page 932 character by its
// lead byte, a UTF-8 one as NextUtf8 steps it (a byte that starts none is one). A UTF-8 character cut
// short by the end keeps its whole length, past n.
inline std::size_t CharacterLength(const unsigned char* s, std::size_t n, bool cp932)
{
    if (cp932) {
        return IsCp932Lead(s[0]) ? 2 : 1;
    }
    std::size_t length = 1;
    char32_t cp = 0;
    if (NextUtf8(s, n, length, cp) == Utf8Step::Invalid) {
        length = 1;
    }
    return length;
}

// Where the last whole character within the first limit bytes of text ends (CharacterLength steps): a
// character that would cross the limit, or is cut short by the end of text, is left out.
inline std::size_t WholeCharactersEnd(std::string_view text, std::size_t limit, bool cp932)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    limit = std::min(limit, text.size());
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t length = CharacterLength(s + end, text.size() - end, cp932);
        if (end + length > limit) {
            break;
        }
        end += length;
    }
    return end;
}

// The longest start of text, at most limit bytes, that ends after a whole character (all of a text
// that fits, whatever its end holds).
inline std::string_view WholeCharacters(std::string_view text, std::size_t limit, bool cp932)
{
    return text.size() <= limit ? text : text.substr(0, WholeCharactersEnd(text, limit, cp932));
}

// Where the first count characters of UTF-8 text end (CharacterLength steps); the whole text when it
// has no more.
inline std::size_t Utf8CharactersEnd(std::string_view text, std::size_t count)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < count && end < text.size(); ++chars) {
        end += CharacterLength(s + end, text.size() - end, false);
    }
    return std::min(end, text.size());
}

}  // namespace zarn
