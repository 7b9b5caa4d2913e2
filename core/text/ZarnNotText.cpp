/*
 * Reads a sample from the start of a file twice, as UTF-8 and as code page 932, and counts the
 * foreign bytes of each reading. UTF-16 is let through first, since its zero bytes would count as
 * control characters in both. The lower count is then weighed against the sample's size.
 */
#include "ZarnNotText.h"

#include <algorithm>

#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace zarn {
namespace {

// Decides only below 48 bytes: 3 foreign bytes in 40 exceed the one-in-sixteen share (48 > 40) but
// stay under this floor.
constexpr std::size_t kFewForeign = 4;

bool IsForeignControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F;
}

std::size_t ForeignUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t foreign = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        char32_t cp = 0;
        const Utf8Step step = NextUtf8(p + i, bytes.size() - i, length, cp);
        if (step == Utf8Step::Incomplete) {
            break;  // cut off by the end of the sample: not held against it
        }
        // After an invalid step, length may hold what the lead byte promised, so one byte is
        // skipped and the next is tried as a character start.
        if (step == Utf8Step::Invalid || (length == 1 && IsForeignControl(p[i]))) {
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
        const bool lead = IsCp932Lead(b);
        if (lead && i + 1 == bytes.size()) {
            break;  // cut off by the end of the sample
        }
        if (lead && IsCp932Trail(p[i + 1])) {
            i += 2;
            continue;
        }
        // A lead that gets here has no valid trail: it counts alone, and the byte after it is
        // judged by itself. 0xA1..0xDF pass as single bytes.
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
    // In a full sample of 4096 bytes, 256 foreign ones still pass as text (256 * 16 = 4096); 257
    // do not.
    const std::size_t foreign = std::min(ForeignUtf8(start), ForeignCp932(start));
    // A byte or two gone astray in a short list is no reason to ask.
    return foreign * 16 > start.size() && foreign >= kFewForeign;
}

}  // namespace zarn
