// A read-only, contiguous copy of the number dictionary for resolving many lines fast.
//
// The prefix tree stays the dictionary: it is what the loader fills and what every query of a single key
// asks. This copy is made from it once after every (re)load and answers only what resolution asks,
// exactly as zarn::ResolveCarrier over the tree answers it. Its shape:
// - every byte that leads anywhere in the tree gets a class of its own; all other bytes share class 0,
//   which leads nowhere;
// - one array of rows, one row per distinct node, with one slot per class (where the byte leads: another
//   row, or nowhere) followed by the node's two answers, both worked out in advance: the result when the
//   key ends at this node, and the result when the key goes on below it where the tree does not;
// - an answer is an index into a short list of texts: 0 the empty text, 1 kUnidentified, then every
//   distinct carrier text once. A front end can keep its own output bytes per answer, so that writing a
//   result costs no conversion and no look-up by text.
// Nodes that would make identical rows (the many leaves holding the same carrier, for one) share a row,
// so the shipped dictionary fits in a few kilobytes that stay in the nearest cache.
// Most lines begin with six digits, and the six-digit block is what the dictionary is about: a table
// worked out from the rows gives, for the first three digits and then for the next three, where the
// walk stands after them (or the answer, when it ended on the way), so such a line costs two look-ups
// instead of a step per byte. The walk then goes on from there as it would have.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnNumberKey.h"
#include "ZarnTreeArray.h"

namespace zarn {

class TZarnFlatTree {
public:
    static constexpr std::uint32_t kAnswerEmpty = 0;
    static constexpr std::uint32_t kAnswerUnidentified = 1;

    // An empty dictionary: every line resolves to the empty text.
    TZarnFlatTree();
    explicit TZarnFlatTree(const TZarnTreeArrayString& tree) { Rebuild(tree); }

    // Copies the tree again; whatever it held before is replaced.
    void Rebuild(const TZarnTreeArrayString& tree);

    // The answer for one input line (code page 932 bytes, no line break). Never throws, allocates nothing,
    // reads at most the first 15 bytes of the line.
    std::uint32_t ResolveIndex(std::string_view line) const { return Walk<false>(line); }
    // The same for a line the caller knows to be all ASCII, which spares a test per byte.
    std::uint32_t ResolveAsciiIndex(std::string_view line) const { return Walk<true>(line); }

    // The text of an answer (code page 932 bytes); valid until the next Rebuild.
    std::string_view Answer(std::uint32_t index) const { return FAnswers[index]; }
    std::size_t AnswerCount() const { return FAnswers.size(); }
    std::string_view Resolve(std::string_view line) const { return Answer(ResolveIndex(line)); }

    // Size figures, for tests and benchmarks.
    std::size_t RowCount() const { return FRows.size() / RowSize(); }
    std::size_t ClassCount() const { return FClassCount; }
    // Tables of three digits below the first three (0: no digit table, every line walks).
    std::size_t DigitBlockCount() const { return FDigitBlocks.size() / kDigitBlock; }

private:
    template <bool KnownAscii>
    std::uint32_t Walk(std::string_view line) const
    {
        // The usual line is ASCII: the key is then the trimmed bytes without '-' and ' ', and those two
        // lead every row back to itself, so a step per byte does the normalisation and the walk alike.
        // Rows and slots are addressed in bytes: the slot's place in a row is known from the line's byte
        // alone, so each step down the tree waits for one load only.
        auto [p, end] = TrimmedCut(line);
        const auto* const rows = reinterpret_cast<const unsigned char*>(FRows.data());
        std::uint32_t row = FRoot;
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        if (!FDigitTop.empty() &&
            (LeadingSixDigits(p, end, high, low) || (!KnownAscii && LeadingSixWideDigits(p, end, high, low)))) {
            const std::uint32_t top = FDigitTop[high];
            if ((top & kDigitAnswer) != 0) {
                return top & ~kDigitAnswer;
            }
            const std::uint32_t below = FDigitBlocks[top * kDigitBlock + low];
            if ((below & kDigitAnswer) != 0) {
                return below & ~kDigitAnswer;
            }
            row = below * FRowBytes;  // p is past the sixth digit
        }
        for (; p != end; ++p) {
            if (!KnownAscii && *p >= 0x80) {
                return WalkOn(p, end, row);  // double-byte characters pair up: the general step
            }
            const std::uint32_t next = Load(rows + FSlotOf[*p] + row);
            if (next == 0) {
                return Load(rows + row + FGoesOnSlot);
            }
            row = next;
        }
        return Load(rows + row + FEndsSlot);
    }

    static constexpr std::uint32_t kDigitAnswer = 0x8000u;  // a table entry that is an answer
    static constexpr std::size_t kDigitBlock = 1000;

    // Three digits at s (which has three bytes) as a number, or false.
    static bool ThreeDigits(const unsigned char* s, std::uint32_t& value)
    {
        const std::uint32_t a = static_cast<std::uint32_t>(s[0]) - '0';
        const std::uint32_t b = static_cast<std::uint32_t>(s[1]) - '0';
        const std::uint32_t c = static_cast<std::uint32_t>(s[2]) - '0';
        value = a * 100 + b * 10 + c;
        return ((a < 10) & (b < 10) & (c < 10)) != 0;
    }

    // The first six bytes of the key, when they are digits: as two three-digit numbers, with p moved past
    // the sixth. '-' and ' ' in between are skipped, as the walk skips them. False (p unchanged) otherwise.
    static bool LeadingSixDigits(const unsigned char*& p, const unsigned char* end, std::uint32_t& high,
                                 std::uint32_t& low)
    {
        if (end - p < 6) {
            return false;  // too short for six digits: blank lines, fragments
        }
        // The usual forms first, without a branch per byte: "DDDDDD..." and "DDD-DDD..." or "DDD DDD...".
        if (ThreeDigits(p, high)) {
            const unsigned char* q = p + 3 + static_cast<int>((p[3] == '-') | (p[3] == ' '));
            if (end - q >= 3 && ThreeDigits(q, low)) {
                p = q + 3;
                return true;
            }
        }
        std::uint32_t value = 0;
        int count = 0;
        const unsigned char* q = p;
        for (; count < 6; ++q) {
            if (q == end) {
                return false;
            }
            const std::uint32_t digit = static_cast<std::uint32_t>(*q) - '0';
            if (digit < 10) {
                value = value * 10 + digit;
                ++count;
            } else if (*q != '-' && *q != ' ') {
                return false;
            }
        }
        high = value / 1000;
        low = value % 1000;
        p = q;
        return true;
    }

    // The first six characters of the key, when they are full-width digits (code page 932 0x82 0x4F..0x58)
    // one after another: as LeadingSixDigits does, with p moved past the sixth. False (p unchanged)
    // otherwise, also when a '-' or ' ' comes between them (the general step takes those lines).
    static bool LeadingSixWideDigits(const unsigned char*& p, const unsigned char* end, std::uint32_t& high,
                                     std::uint32_t& low)
    {
        if (end - p < 12) {
            return false;
        }
        std::uint32_t value = 0;
        bool wide = true;
        for (int i = 0; i < 12; i += 2) {
            const std::uint32_t digit = static_cast<std::uint32_t>(p[i + 1]) - kFullWidthZeroTrail;
            wide &= (p[i] == kFullWidthDigitLead) & (digit < 10);
            value = value * 10 + digit;
        }
        if (!wide) {
            return false;
        }
        high = value / 1000;
        low = value % 1000;
        p += 12;
        return true;
    }

    // Where the walk from row stands after the three digits of number (000-999): a row, or the answer
    // with `ended` set when it ended on the way.
    std::uint32_t FollowDigits(std::uint32_t row, std::uint32_t number, bool& ended) const;
    // Whether no byte leads anywhere from row and its two answers are the same: the walk's answer from
    // there is that answer whatever follows.
    bool LeadsNowhere(std::uint32_t row) const;
    // The steps of Rebuild: the byte classes and their slots, the rows with their answers, the table of
    // six-digit keys.
    std::array<std::uint16_t, 256> AssignByteClasses(const TZarnTreeArrayString& tree);
    void BuildRows(const TZarnTreeArrayString& tree, const std::array<std::uint16_t, 256>& classOf);
    void BuildDigitTable();

    // The walk from row over the rest of the key, from p (a character's first byte) to end, as
    // ForEachKeyByteIn hands it out: for every line from the first byte that is not ASCII on.
    std::uint32_t WalkOn(const unsigned char* p, const unsigned char* end, std::uint32_t row) const;

    std::size_t RowSize() const { return FClassCount + 3; }
    static std::uint32_t Load(const unsigned char* at)
    {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    // Row r is FRows[r * RowSize()] onwards: a slot per class, the answer when the key ends there, the
    // answer when it goes on, and the row's own offset (where '-' and ' ' lead). Rows refer to one another
    // by their offset in bytes. Row 0 is never reached, so a slot holding 0 leads nowhere.
    std::vector<std::uint32_t> FRows;
    std::array<std::uint16_t, 256> FSlotOf{};  // byte -> offset in bytes of its slot in a row
    std::uint32_t FClassCount = 1;
    std::uint32_t FEndsSlot = 4;  // offsets in bytes in a row of the two answers
    std::uint32_t FGoesOnSlot = 8;
    std::uint32_t FRoot = 0;
    std::vector<std::string> FAnswers;
    // The digit table, in 16-bit entries so that it takes little of the nearest cache: for the first three
    // digits, kDigitAnswer | answer, or the number of the block for the row they lead to; a block holds,
    // for the next three, kDigitAnswer | answer or the number of the row. Empty when the dictionary would
    // need too many blocks, or has more rows or answers than the entries can name.
    std::vector<std::uint16_t> FDigitTop;
    std::vector<std::uint16_t> FDigitBlocks;
    std::uint32_t FRowBytes = 0;  // the size of a row in bytes
};

// The result column's text for one line, as zarn::ResolveCarrier gives it over the tree the copy was made
// from.
inline std::string_view ResolveCarrier(const TZarnFlatTree& dict, std::string_view line)
{
    return dict.Resolve(line);
}

}  // namespace zarn
