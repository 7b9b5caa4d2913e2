// Code page 932 bytes of a UTF-8 text constant, worked out by the compiler: for the few core texts that
// are compared and copied as bytes on every line (the results that are not carriers) or built where the
// codec is not linked in (the tree's not-found message). Every other text goes through ToCp932 when it is
// built. The table holds just the characters those constants use; any other character stops the
// compilation, and a test checks every entry against the codec.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zarn {
namespace cp932_literal {

struct Entry {
    char32_t code;
    unsigned char lead, trail;
};

inline constexpr Entry kTable[] = {
    {U'「', 0x81, 0x75}, {U'」', 0x81, 0x76}, {U'か', 0x82, 0xA9}, {U'が', 0x82, 0xAA}, {U'き', 0x82, 0xAB},
    {U'し', 0x82, 0xB5}, {U'せ', 0x82, 0xB9}, {U'つ', 0x82, 0xC2}, {U'で', 0x82, 0xC5}, {U'な', 0x82, 0xC8},
    {U'ま', 0x82, 0xDC}, {U'み', 0x82, 0xDD}, {U'り', 0x82, 0xE8}, {U'を', 0x82, 0xF0}, {U'ん', 0x82, 0xF1},
    {U'ア', 0x83, 0x41}, {U'ケ', 0x83, 0x50}, {U'シ', 0x83, 0x56}, {U'タ', 0x83, 0x5E}, {U'デ', 0x83, 0x66},
    {U'プ', 0x83, 0x76}, {U'ョ', 0x83, 0x87}, {U'リ', 0x83, 0x8A}, {U'ン', 0x83, 0x93}, {U'ー', 0x81, 0x5B},
    {U'中', 0x92, 0x86}, {U'報', 0x95, 0xF1}, {U'定', 0x92, 0xE8}, {U'情', 0x8F, 0xEE}, {U'果', 0x89, 0xCA},
    {U'検', 0x8C, 0x9F}, {U'特', 0x93, 0xC1}, {U'索', 0x8D, 0xF5}, {U'結', 0x8C, 0x8B}, {U'見', 0x8C, 0xA9},
    {U'読', 0x93, 0xC7}, {U'込', 0x8D, 0x9E},
};

// The code point starting at at (valid UTF-8 of up to three bytes), and at moved past it.
constexpr char32_t NextCodePoint(std::string_view utf8, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return char32_t(static_cast<unsigned char>(utf8[i])); };
    const char32_t first = byte(at);
    if (first < 0x80)
        return ++at, first;
    if (first < 0xE0)
        return at += 2, ((first & 0x1F) << 6) | (byte(at - 1) & 0x3F);
    return at += 3, ((first & 0x0F) << 12) | ((byte(at - 2) & 0x3F) << 6) | (byte(at - 1) & 0x3F);
}

constexpr const Entry& Find(char32_t code)
{
    for (const Entry& entry : kTable)
        if (entry.code == code)
            return entry;
    throw "a character of a code page 932 constant is missing from kTable";
}

constexpr std::size_t Length(std::string_view utf8)
{
    std::size_t length = 0;
    for (std::size_t at = 0; at < utf8.size();)
        length += NextCodePoint(utf8, at) < 0x80 ? 1 : 2;
    return length;
}

template <std::size_t N>
constexpr std::array<char, N> Bytes(std::string_view utf8)
{
    std::array<char, N> bytes{};
    std::size_t out = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, at);
        if (code < 0x80) {
            bytes[out++] = static_cast<char>(code);
        } else {
            const Entry& entry = Find(code);
            bytes[out++] = static_cast<char>(entry.lead);
            bytes[out++] = static_cast<char>(entry.trail);
        }
    }
    return bytes;
}

template <const std::string_view& Utf8>
inline constexpr std::array<char, Length(Utf8)> kStorage = Bytes<Length(Utf8)>(Utf8);

}  // namespace cp932_literal

// The code page 932 form of a UTF-8 text constant, e.g. Cp932Literal<messages::kUnidentified>.
template <const std::string_view& Utf8>
inline constexpr std::string_view Cp932Literal{cp932_literal::kStorage<Utf8>.data(),
                                               cp932_literal::kStorage<Utf8>.size()};

}  // namespace zarn
