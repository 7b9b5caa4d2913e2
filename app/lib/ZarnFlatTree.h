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
        for (; p != end; ++p) {
            if (!KnownAscii && *p >= 0x80) {
                return ResolveAnyLine(line);  // double-byte characters pair up: the general step
            }
            const std::uint32_t next = Load(rows + FSlotOf[*p] + row);
            if (next == 0) {
                return Load(rows + row + FGoesOnSlot);
            }
            row = next;
        }
        return Load(rows + row + FEndsSlot);
    }

    // The walk over the key as ForEachKeyByte hands it out, for every line.
    std::uint32_t ResolveAnyLine(std::string_view line) const;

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
    std::uint32_t FEndsSlot = 4;     // offsets in bytes in a row of the two answers
    std::uint32_t FGoesOnSlot = 8;
    std::uint32_t FRoot = 0;
    std::vector<std::string> FAnswers;
};

// The result column's text for one line, as zarn::ResolveCarrier gives it over the tree the copy was made
// from.
inline std::string_view ResolveCarrier(const TZarnFlatTree& dict, std::string_view line)
{
    return dict.Resolve(line);
}

}  // namespace zarn
