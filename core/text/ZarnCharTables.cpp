#include "ZarnCharTables.h"

#include <string>
#include <string_view>

#include "ZarnTextCodec.h"

namespace zarn {

Cp932CharTables::Cp932CharTables() : FEncode(0x10000, kUnknown), FDecode(0x10000, kUnknown)
{}

std::uint32_t Cp932CharTables::AskEncode(char32_t cp)
{
    char utf8[4];
    const Cp932Encoding encoded = EncodeCp932(std::string_view(utf8, PutUtf8(cp, utf8)));
    const std::string& out = encoded.bytes;
    if (!encoded.lossless() || out.empty() || out.size() > 2) {
        return kNone;
    }
    const auto b0 = static_cast<unsigned char>(out[0]);
    return out.size() == 1 ? (1u << 16 | b0) : (2u << 16 | b0 << 8 | static_cast<unsigned char>(out[1]));
}

// The bytes form a character when the codec turns all of them into exactly one, which is not the
// replacement it puts in place of an invalid byte.
std::uint32_t Cp932CharTables::AskDecode(const unsigned char* bytes, std::size_t length)
{
    const std::string out = DecodeCp932(std::string_view(reinterpret_cast<const char*>(bytes), length));
    std::size_t used = 0;
    char32_t cp = 0;
    if (out.empty() ||
        NextUtf8(reinterpret_cast<const unsigned char*>(out.data()), out.size(), used, cp) != Utf8Step::Char ||
        used != out.size() || cp == kReplacementChar) {
        return kNone;
    }
    return cp;
}

}  // namespace zarn
