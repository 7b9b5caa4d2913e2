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

// Gives the key of a line one byte at a time, so that the tree walk can stop reading the line where the
// tree ends. One pass does what reads as three: drop '-' and ' ', then turn full-width digits into ASCII
// where they start on a character boundary. Neither '-' nor ' ' can be the second byte of a double-byte
// character, so a lead byte pairs with the next byte that survives the removal, exactly as if the
// removal came first.
class KeyReader {
public:
    explicit KeyReader(std::string_view line)
    {
        const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
        const auto* end = begin + std::min(line.size(), kLineCut);
        while (begin != end && *begin <= 32) {
            ++begin;
        }
        while (end != begin && end[-1] <= 32) {
            --end;
        }
        FNext = begin;
        FEnd = end;
    }

    // The next byte of the key, or -1 at its end.
    int Next()
    {
        if (FPending >= 0) {
            const int c = FPending;
            FPending = -1;
            return c;
        }
        while (FNext != FEnd) {
            const unsigned char b = *FNext++;
            const ByteKind kind = kByteKinds[b];
            if (kind == kPlain) {
                return b;
            }
            if (kind == kLead) {
                // The second byte is the next one that is not dropped; a lead byte split by the cut stays.
                const unsigned char* q = FNext;
                while (q != FEnd && kByteKinds[*q] == kDropped) {
                    ++q;
                }
                if (q == FEnd) {
                    FNext = FEnd;
                    return b;
                }
                FNext = q + 1;
                if (b == kFullWidthLead && *q >= kFullWidthZeroTrail && *q <= kFullWidthNineTrail) {
                    return '0' + (*q - kFullWidthZeroTrail);
                }
                FPending = *q;
                return b;
            }
        }
        return -1;
    }

private:
    const unsigned char* FNext;
    const unsigned char* FEnd;
    int FPending = -1;  // the second byte of a double-byte character already begun
};

Key Normalise(std::string_view line)
{
    KeyReader reader(line);
    Key key;
    for (int c = reader.Next(); c >= 0; c = reader.Next()) {
        key.bytes[key.size++] = static_cast<char>(c);  // never more bytes than the cut line holds
    }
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
    KeyReader reader(line);
    std::array<const TZarnTreeArrayNode*, kLineCut + 1> nodes;  // filled up to `reached`
    std::size_t reached = 0;  // nodes[1..reached] are the nodes of the prefixes of that length
    bool whole = false;       // the walk reached the end of the key (rather than the end of the tree)
    const TZarnTreeArrayNode* node = &dict.Root();
    for (;;) {
        const int c = reader.Next();
        if (c < 0) {
            whole = true;
            break;
        }
        node = node->Child(static_cast<char>(c));
        if (node == nullptr) {
            break;
        }
        nodes[++reached] = node;
    }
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
