#include "ZarnNotText.h"

#include <algorithm>

#include "ZarnTextCodec.h"

namespace zarn {
namespace {

constexpr std::size_t kFewForeign = 4;

bool IsForeignControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F;
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the UTF-8 character at p (at most n bytes there), or 0 when none begins there.
std::size_t Utf8CharLength(const unsigned char* p, std::size_t n)
{
    const unsigned char b = p[0];
    if (b < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte, narrower after some lead bytes
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (n < length) {
        return n > 1 && (p[1] < low || p[1] > high) ? 0 : n;  // cut off by the end of the sample: not held against it
    }
    if (p[1] < low || p[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(p[i])) {
            return 0;
        }
    }
    return length;
}

std::size_t ForeignUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t foreign = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8CharLength(p + i, bytes.size() - i);
        if (length == 0 || (length == 1 && IsForeignControl(p[i]))) {
            ++foreign;
            ++i;
        } else {
            i += length;
        }
    }
    return foreign;
}

std::size_t ForeignCp932(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t foreign = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = p[i];
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 == bytes.size()) {
            break;  // cut off by the end of the sample
        }
        if (lead && ((p[i + 1] >= 0x40 && p[i + 1] <= 0x7E) || (p[i + 1] >= 0x80 && p[i + 1] <= 0xFC))) {
            i += 2;
            continue;
        }
        if (lead || b == 0x80 || b == 0xA0 || b >= 0xFD || IsForeignControl(b)) {
            ++foreign;
        }
        ++i;
    }
    return foreign;
}

}  // namespace

bool IsMostlyNotText(std::string_view start)
{
    start = start.substr(0, kNotTextSample);
    if (start.empty()) {
        return false;
    }
    const TextMark mark = FindTextMark(start);
    if (mark == TextMark::Utf16LE || mark == TextMark::Utf16BE || FindUnmarkedUtf16(start) != TextMark::None) {
        return false;
    }
    // A full sample of 4096 bytes needs 257 foreign bytes, since 256 * 16 only equals its size.
    // Below 64 bytes the minimum of four decides.
    const std::size_t foreign = std::min(ForeignUtf8(start), ForeignCp932(start));
    // A byte or two gone astray in a short list is no reason to ask.
    return foreign * 16 > start.size() && foreign >= kFewForeign;
}

}  // namespace zarn
