// The code page 932 codec on any bytes. Decoding gives valid UTF-8, one U+FFFD per byte that forms no
// character and nothing else lost (encoding the result again gives as many bytes as went in), the same
// text whether a text is decoded whole or line by line (a damaged character never takes the line break
// behind it), and, where nothing was replaced, a fixed point: encoding and decoding what a decode gave
// gives it back. Encoding keeps
// every line break and puts one '?' per character it lists as unmappable. Text of unknown encoding is
// valid UTF-8 afterwards, and valid UTF-8 without a byte-order mark stays as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ZarnTextCodec.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t CountOf(std::string_view text, std::string_view piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Decoding.
    const std::string decoded = zarn::DecodeCp932(bytes);
    Check(zarn::IsValidUtf8(decoded));
    Check(CountOf(decoded, "\n") == CountOf(bytes, "\n"));
    Check(CountOf(decoded, "\r") == CountOf(bytes, "\r"));
    std::string byLines;
    for (std::string_view rest = bytes;;) {
        const std::size_t lf = rest.find('\n');
        byLines += zarn::DecodeCp932(rest.substr(0, lf));
        if (lf == std::string_view::npos)
            break;
        byLines += '\n';
        rest.remove_prefix(lf + 1);
    }
    Check(byLines == decoded);

    const zarn::Cp932Encoding again = zarn::EncodeCp932(decoded);
    const std::size_t replaced = CountOf(decoded, kReplacement);
    Check(again.bytes.size() == bytes.size());  // every character takes back the bytes it came from
    Check(again.unmappable.size() == replaced);
    Check(std::all_of(again.unmappable.begin(), again.unmappable.end(), [](char32_t c) { return c == 0xFFFD; }));
    if (replaced == 0)
        Check(zarn::DecodeCp932(again.bytes) == decoded);

    // Encoding the bytes as if they were UTF-8 text.
    const zarn::Cp932Encoding encoded = zarn::EncodeCp932(bytes);
    Check(CountOf(encoded.bytes, "\n") == CountOf(bytes, "\n"));
    Check(CountOf(encoded.bytes, "?") == CountOf(bytes, "?") + encoded.unmappable.size());
    Check(encoded.lossless() == encoded.unmappable.empty());
    if (encoded.lossless())
        Check(zarn::IsValidUtf8(bytes));
    Check(zarn::IsValidUtf8(zarn::DecodeCp932(encoded.bytes)));

    // Text of unknown encoding.
    const std::string unknown = zarn::DecodeUnknownText(bytes);
    Check(zarn::IsValidUtf8(unknown));
    if (zarn::IsValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF") &&
        zarn::FindUnmarkedUtf16(bytes) == zarn::TextMark::None)
        Check(unknown == bytes);
    return 0;
}
