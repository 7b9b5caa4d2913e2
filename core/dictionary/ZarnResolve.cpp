#include "ZarnResolve.h"

#include <array>

#include "ZarnNumberKey.h"

namespace zarn {
namespace {

// A normalised key never exceeds the cut, so it fits a fixed buffer and needs no heap.
struct Key {
    std::array<char, kLineCut> bytes;  // the first `size` bytes are the key
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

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
            case ksValue: return ValueText(*nodes[reached]);
            case ksPrefix: return kUnidentified;
            case ksAbsent: break;
        }
        length = reached - 1;
    }
    for (; length >= 1; --length) {
        switch (nodes[length]->OwnState()) {
            case ksValue: return ValueText(*nodes[length]);
            case ksPrefix: return {};
            case ksAbsent: break;
        }
    }
    return {};
}

}  // namespace zarn
