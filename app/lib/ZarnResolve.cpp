#include "ZarnResolve.h"

#include <array>

namespace zarn {
namespace {

// A normalised key never exceeds the cut, so it fits a fixed buffer and needs no heap.
struct Key {
    std::array<char, kLineCut> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

constexpr unsigned char kFullWidthLead = 0x82;
constexpr unsigned char kFullWidthZeroTrail = 0x4F;  // "０" is 0x82 0x4F ... "９" is 0x82 0x58
constexpr unsigned char kFullWidthNineTrail = 0x58;

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

Key Normalise(std::string_view line)
{
    std::string_view s = line.substr(0, kLineCut);
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) {
        s.remove_prefix(1);
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) {
        s.remove_suffix(1);
    }

    // Hyphens and spaces go first; the digit conversion then walks what is left character by character,
    // so a pair that only looks like a full-width digit across a character boundary stays as it is.
    Key stripped;
    for (const char c : s) {
        if (c != '-' && c != ' ') {
            stripped.bytes[stripped.size++] = c;
        }
    }
    Key key;
    const std::string_view in = stripped.view();
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (IsLeadByte(b) && i + 1 < in.size()) {
            const auto trail = static_cast<unsigned char>(in[i + 1]);
            if (b == kFullWidthLead && trail >= kFullWidthZeroTrail && trail <= kFullWidthNineTrail) {
                key.bytes[key.size++] = static_cast<char>('0' + (trail - kFullWidthZeroTrail));
            } else {
                key.bytes[key.size++] = in[i];
                key.bytes[key.size++] = in[i + 1];
            }
            i += 2;
        } else {
            key.bytes[key.size++] = in[i];
            ++i;
        }
    }
    return key;
}

std::string_view ValueText(const TZarnTreeArrayNode& node)
{
    const auto* value = dynamic_cast<const TZarnDataString*>(node.Data());
    return value ? std::string_view(value->FText) : std::string_view();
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
    const Key key = Normalise(line);
    if (key.size == 0) {
        return {};
    }

    std::array<const TZarnTreeArrayNode*, kLineCut + 1> nodes{};
    std::size_t reached = 0;  // nodes[1..reached] are the nodes of the prefixes of that length
    const TZarnTreeArrayNode* node = &dict.Root();
    while (reached < key.size) {
        node = node->Child(key.bytes[reached]);
        if (node == nullptr) {
            break;
        }
        nodes[++reached] = node;
    }

    std::size_t length = reached;
    if (reached == key.size) {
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
