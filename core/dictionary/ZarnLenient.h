// Lenient reading: the number inside a line written the way real lists write it, for users who turn
// it on. The exact reading (ZarnResolve.h) stays the default everywhere.
//
// The rules, on code page 932 bytes, one character at a time (a lead byte 0x81-0x9F or 0xE0-0xFC and
// a following byte 0x40-0x7E or 0x80-0xFC are one character; any other byte is a character of its own):
//   1. Skip everything before a digit ("0"-"9", "０"-"９") or plus sign ("+", "＋"): a run begins there.
//   2. From there collect the run's digits, full-width ones as ASCII, across separators:
//        hyphens, minus signs and dashes  - ‐ ― (also what U+2014 becomes) － (also U+2212) ー ｰ
//        spaces                           space, full-width space, TAB
//        dots, slashes, parentheses       . ． / ／ ( ) （ ）
//      A plus sign counts only as the very first character. Reading stops at the first other
//      character, so a note after the number ("090-1234-5678（携帯）") is ignored.
//   3. International forms of a Japanese number become national ones: a leading "+81", "0081" or
//      "01081" (separators anywhere in between, so also "+８１", "010-81") is replaced by "0", and one
//      "0" right after it is dropped ("+81 (0)90-..." and "+81 090-..." are both 090-...).
//      A plus sign followed by any other country code gives no number: it is not a Japanese one.
//      Numbers a spreadsheet damaged by taking them for numbers come back too: a run of exactly ten
//      digits that begins 70, 80 or 90 gets its leading "0" again ("9012345678" is 09012345678), and
//      "81" followed by ten such digits is read as "+81" ("819012345678" is 09012345678).
//   4. The number is the first run that can be a Japanese one: its national form (after 3) begins
//      with "0" (a run that begins with "0", with "+81", or with a bracket before "0") and has at least
//      10 digits. A line whose first run is shorter, as a spreadsheet row with an ID in front
//      ("001,山田太郎,090-1234-5678"), reads on to such a run; when there is none, the first run counts.
//      The character that ends a run is not read again as the start of the next one.
//   5. The digits are then resolved exactly as a typed line of those digits: only the first 15 count.
// Characters with no code page 932 form (U+2011, U+2012, U+2013 among the dashes) reach the core as
// '?', which is an ordinary character: it stops the reading.
// The work is one pass over the line, which ends as soon as a run that can be a Japanese number is
// complete; nothing is allocated.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ZarnFlatTree.h"
#include "ZarnLineScan.h"
#include "ZarnResolve.h"
#include "ZarnTreeArray.h"

namespace zarn {

// The number a line reduces to: ASCII digits only, at most kLineCut of them.
struct ReducedNumber {
    std::array<char, kLineCut> digits{};  // the first `size` bytes are the number
    std::size_t size = 0;
    std::string_view view() const { return {digits.data(), size}; }
};

// The lenient reading of one line that arrives in pieces (a long line read in blocks, or a line
// converted to code page 932 a few characters at a time). Feeding the pieces one after another gives
// the same number as ReduceLenient on the whole line.
class LenientReader {
public:
    // Reads the next piece of the line. Returns false once the number is complete: the rest of the
    // line cannot change it and need not be read.
    bool Feed(std::string_view cp932);
    // The number of everything fed so far.
    ReducedNumber Number() const;

private:
    // Enough raw digits for a full number after the longest international prefix ("01081" and a "0").
    static constexpr std::size_t kRawDigits = kLineCut + 6;

    // Searching: before a run; Reading: in one; Skipping: in the rest of a run already judged (its
    // digits went past kRawDigits); Done: the number is found.
    enum class Stage : std::uint8_t { Searching, Reading, Skipping, Done };
    // The national form of the digits of a run (rule 3), cut to kLineCut.
    static ReducedNumber RunNumber(std::string_view raw, bool plus);
    static bool CanBeJapanese(const ReducedNumber& number) { return number.size >= 10 && number.digits[0] == '0'; }
    // A run ended: keeps it when it is the first, ends the reading when it can be a Japanese number.
    Stage EndRun(std::size_t count, bool plus);

    Stage FStage = Stage::Searching;
    bool FPlus = false;
    bool FHaveFirst = false;  // FFirst holds the first run (in Done: the number found)
    std::uint8_t FLead = 0;   // a lead byte whose second byte is in the next piece, or 0
    std::uint8_t FCount = 0;
    std::array<char, kRawDigits> FRaw{};  // the digits of the current run
    ReducedNumber FFirst;
};

// The number in a line (code page 932 bytes, no line break) by the rules above; empty when it holds none.
ReducedNumber ReduceLenient(std::string_view cp932line);

// How a line is read before it is resolved.
enum class Reading : std::uint8_t { Exact, Lenient };

// The result for one line read the given way: ResolveCarrier of the line itself (Exact) or of the
// number ReduceLenient finds in it (Lenient). Same lifetime of the returned text as ResolveCarrier.
std::string_view ResolveLine(const TZarnTreeArrayString& dict, std::string_view cp932line, Reading reading);
// The same over the flattened copy of the tree (ZarnFlatTree.h), which answers every line as the tree does.
std::string_view ResolveLine(const TZarnFlatTree& dict, std::string_view cp932line, Reading reading);

// Whether the lenient reading of a line gives the number its exact reading resolves, so that the
// reduction can be skipped: a line of at most kLineCut bytes of digits, '-' and ' ' (which the exact
// reading drops and the lenient one reads across), whose digits cannot begin with an international
// prefix ("0081", "01081": none begins "00" or "01") nor be a number a spreadsheet damaged (those begin
// 7, 8 or 9). p has sixteen readable bytes, as in the tool's read buffer; the n bytes of the line come
// first.
inline bool ReadsTheSameBothWays(const unsigned char* p, std::size_t n)
{
    if (n > kLineCut)
        return false;
    unsigned plain;   // bit i: byte i is a digit, '-' or ' '
    unsigned digits;  // bit i: byte i is a digit
#ifdef ZARN_HAVE_SSE2
    // Sixteen bytes in one step: digits and separators alternate unforeseeably in a list.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
    const __m128i separator =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('-')), _mm_cmpeq_epi8(block, _mm_set1_epi8(' ')));
    digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
    plain = digits | static_cast<unsigned>(_mm_movemask_epi8(separator));
#else
    plain = digits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool digit = static_cast<unsigned>(p[i] - '0') < 10u;
        digits |= static_cast<unsigned>(digit) << i;
        plain |= static_cast<unsigned>(digit || p[i] == '-' || p[i] == ' ') << i;
    }
#endif
    const unsigned line = (1u << n) - 1;
    if ((plain & line) != line)
        return false;
    digits &= line;
    if ((digits & (digits - 1)) == 0)
        return true;  // fewer than two digits: no prefix to read (and no library call for a count)
    const int first = std::countr_zero(digits);
    if (p[first] >= '7')
        return false;
    const int second = std::countr_zero(digits & (digits - 1));
    return !(p[first] == '0' && (p[second] == '0' || p[second] == '1'));
}

// The same for a line anywhere: a line short enough is looked at in a block of sixteen bytes of its own.
inline bool ReadsTheSameBothWays(std::string_view line)
{
    if (line.size() > kLineCut) {
        return false;
    }
    unsigned char block[16] = {};
    std::memcpy(block, line.data(), line.size());
    return ReadsTheSameBothWays(block, line.size());
}

}  // namespace zarn
