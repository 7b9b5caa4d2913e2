#include "ZarnResolve.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zarn {
namespace {

// A normalised key never exceeds the cut, so it fits a fixed buffer and needs no heap.
struct Key {
    std::array<char, kLineCut> bytes;  // the first `size` bytes are the key
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

constexpr unsigned char kFullWidthLead = 0x82;
constexpr unsigned char kFullWidthZeroTrail = 0x4F;  // "０" is 0x82 0x4F ... "９" is 0x82 0x58
constexpr unsigned char kFullWidthNineTrail = 0x58;

// What a byte is to the normalisation; a table keeps the per-byte work to one load and one branch.
enum ByteKind : std::uint8_t { kPlain, kDropped, kLead };

constexpr std::array<ByteKind, 256> MakeByteKinds()
{
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        if (b == '-' || b == ' ') {
            kinds[b] = kDropped;
        } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            kinds[b] = kLead;
        } else {
            kinds[b] = kPlain;
        }
    }
    return kinds;
}
constexpr std::array<ByteKind, 256> kByteKinds = MakeByteKinds();

// Hands the key of a line to take, one byte at a time, so that the tree walk can stop reading the line
// where the tree ends: true when every byte was taken, false as soon as take answers false.
// One pass does what reads as three: drop '-' and ' ', then turn full-width digits into ASCII where they
// start on a character boundary. Neither '-' nor ' ' can be the second byte of a double-byte character,
// so a lead byte pairs with the next byte that survives the removal, exactly as if the removal came first.
template <typename Take>
bool ForEachKeyByte(std::string_view line, Take take)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = begin + std::min(line.size(), kLineCut);
    while (begin != end && *begin <= 32) {
        ++begin;
    }
    while (end != begin && end[-1] <= 32) {
        --end;
    }

    for (const unsigned char* p = begin; p != end; ++p) {
        const unsigned char b = *p;
        const ByteKind kind = kByteKinds[b];
        if (kind == kPlain) {
            if (!take(static_cast<char>(b))) {
                return false;
            }
        } else if (kind == kLead) {
            // The second byte is the next one that is not dropped; a lead byte split by the cut stays.
            const unsigned char* q = p + 1;
            while (q != end && kByteKinds[*q] == kDropped) {
                ++q;
            }
            if (q == end) {
                return take(static_cast<char>(b));
            }
            if (b == kFullWidthLead && *q >= kFullWidthZeroTrail && *q <= kFullWidthNineTrail) {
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

Key Normalise(std::string_view line)
{
    Key key;
    ForEachKeyByte(line, [&key](char c) {
        key.bytes[key.size++] = c;  // never more bytes than the cut line holds
        return true;
    });
    return key;
}

std::string_view ValueText(const TZarnTreeArrayNode& node)
{
    return node.Data()->AsText();  // only asked of nodes whose state is ksValue
}

}  // namespace

std::string NormaliseNumber(std::string_view line)
{
    return std::string(Normalise(line).view());
}

// One walk down the tree remembers the node of every prefix of the key; the shortening search then reads
// the states from that record instead of walking again from the root for every shorter prefix.
std::string_view ResolveCarrier(const TZarnTreeArrayString& dict, std::string_view line)
{
    std::array<const TZarnTreeArrayNode*, kLineCut + 1> nodes;  // filled up to `reached`
    std::size_t reached = 0;  // nodes[1..reached] are the nodes of the prefixes of that length
    const TZarnTreeArrayNode* node = &dict.Root();
    // whole: the walk reached the end of the key (rather than the end of the tree).
    const bool whole = ForEachKeyByte(line, [&](char c) {
        node = node->Child(c);
        if (node == nullptr) {
            return false;
        }
        nodes[++reached] = node;
        return true;
    });
    if (reached == 0) {
        return {};  // an empty key, or one whose first byte begins no stored key
    }

    std::size_t length = reached;
    if (whole) {
        switch (nodes[reached]->OwnState()) {
        case ksValue:
            return ValueText(*nodes[reached]);
        case ksPrefix:
            return kUnidentified;
        case ksAbsent:
            break;
        }
        length = reached - 1;
    }
    for (; length >= 1; --length) {
        switch (nodes[length]->OwnState()) {
        case ksValue:
            return ValueText(*nodes[length]);
        case ksPrefix:
            return {};
        case ksAbsent:
            break;
        }
    }
    return {};
}

}  // namespace zarn
