// The lookup key of one typed line, handed out a byte at a time so that a dictionary walk can stop
// reading the line where its dictionary ends. Shared by the walk over the tree and the walk over its
// flattened copy, which must agree byte for byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ZarnText.h"

namespace zarn {

// Only this many bytes of a line are looked at.
inline constexpr std::size_t kLineCut = 15;

namespace key_detail {

// What a byte is to the normalisation; a table keeps the per-byte work to one load and one branch.
enum ByteKind : std::uint8_t { kPlain, kDropped, kLead };

constexpr ByteKind KindOf(unsigned char b)
{
    if (b == '-' || b == ' ')
        return kDropped;
    return IsCp932Lead(b) ? kLead : kPlain;
}
inline constexpr std::array<ByteKind, 256> kByteKinds = ByteKindTable<ByteKind>(KindOf);

}  // namespace key_detail

// The part of a line its key comes from: the first 15 bytes without the bytes <= 32 at either end.
struct KeySpan {
    const unsigned char* begin;
    const unsigned char* end;
};
inline KeySpan TrimmedCut(std::string_view line)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = begin + std::min(line.size(), kLineCut);
    // A padded number has one space at either end, a plain one none: that first byte is dropped without a
    // branch, as a list mixes both unforeseeably; the loops then rarely go round.
    if (begin != end) {
        begin += static_cast<int>(*begin <= 32);
    }
    if (end != begin) {
        end -= static_cast<int>(end[-1] <= 32);
    }
    while (begin != end && *begin <= 32) {
        ++begin;
    }
    while (end != begin && end[-1] <= 32) {
        --end;
    }
    return {begin, end};
}

// Hands the key of a line to take, one byte at a time: true when every byte was taken, false as soon as
// take answers false. The key is the line's first 15 bytes, trimmed of bytes <= 32 at both ends, with
// every '-' and ' ' removed and full-width digits turned into ASCII where they start on a character
// boundary. One pass does what reads as three: neither '-' nor ' ' can be the second byte of a
// double-byte character, so removing them first never makes a character of a lead byte and what follows
// the separator. A lead byte followed by a byte that cannot end a character (a separator among them)
// forms none and stands alone, as the text it is decoded to shows it: the same line read from damaged
// Shift-JIS bytes or from the text a window decoded them to gives the same key. A lead byte split off by
// the cut stays in the key.
template <typename Take>
inline bool ForEachKeyByteIn(const unsigned char* begin, const unsigned char* end, Take take);

template <typename Take>
inline bool ForEachKeyByte(std::string_view line, Take take)
{
    const auto [begin, end] = TrimmedCut(line);
    return ForEachKeyByteIn(begin, end, take);
}

// The same from begin on, a character's first byte inside the span TrimmedCut gives, up to its end: what
// the key still holds after the bytes before begin.
template <typename Take>
inline bool ForEachKeyByteIn(const unsigned char* begin, const unsigned char* end, Take take)
{
    using namespace key_detail;
    for (const unsigned char* p = begin; p != end; ++p) {
        const unsigned char b = *p;
        const ByteKind kind = kByteKinds[b];
        if (kind == kPlain) {
            if (!take(static_cast<char>(b))) {
                return false;
            }
        } else if (kind == kLead) {
            const unsigned char* q = p + 1;
            if (q == end || !IsCp932Trail(*q)) {
                if (!take(static_cast<char>(b))) {
                    return false;
                }
                continue;
            }
            if (b == kFullWidthDigitLead && *q >= kFullWidthZeroTrail && *q <= kFullWidthNineTrail) {
                if (!take(static_cast<char>('0' + (*q - kFullWidthZeroTrail)))) {
                    return false;
                }
            } else if (!take(static_cast<char>(b)) || !take(static_cast<char>(*q))) {
                return false;
            }
            p = q;
        }
    }
    return true;
}

}  // namespace zarn
