/*
 * Converts text between code page 932 and UTF-8, and turns input of unknown encoding into UTF-8.
 * The public conversions return plain ASCII unchanged and send the rest to DecodeText or
 * EncodeText, which exist once over the Windows code-page API and once over iconv. Bad input does
 * not stop a conversion: decoding puts U+FFFD in its place, while encoding writes '?' and records
 * the code point in unmappable. Utf8Sequence serves both the validity test and the encoders, which
 * need to know how many bytes to step over.
 */
#include "ZarnTextCodec.h"

#include <cerrno>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace zarn {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

#ifndef _WIN32

// One conversion direction. iconv_open is costly, so each thread keeps its descriptors for reuse;
// every conversion starts by resetting the shift state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not null. Throwing here means the destructor never
        // sees that value, and a thread_local whose constructor threw is tried again at the next
        // call.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of in as it can, appending to out. Returns the errno that stopped it (0 when all
    // of in was converted); in is advanced past what was consumed.
    int Convert(std::string_view& in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char chunk[16384];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // errno is read before the append below, which could change it. Only -1 is a failure;
            // a positive result counts irreversible conversions and passes as success.
            const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            in.remove_prefix(in.size() - srcLeft);
            // E2BIG only means that chunk is full. Its contents are already in out, so the loop
            // goes on with the rest. For the bytes 41 82 from code page 932, 'A' is written, 82
            // stays in in and EINVAL is returned.
            if (error != 0 && error != E2BIG) {
                return error;
            }
        }
        return 0;
    }

private:
    iconv_t cd_;
};

Converter& FromCp932()
{
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& ToCp932Converter()
{
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

#endif

// Length of the UTF-8 sequence starting at s[0], and its code point; 0 when it is not valid UTF-8.
std::size_t Utf8Sequence(std::string_view s, char32_t& codePoint)
{
    // s must not be empty, and codePoint is left alone when 0 is returned. E3 81 82 gives length 3
    // and builds 0x3, 0xC1 and then 0x3042.
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which reads s[1] to s[length - 1]. A sequence cut off at the
    // end therefore counts as invalid.
    if (s.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, below the minimum 0x80), values past the end of
    // Unicode and encoded surrogates (ED A0 80 would give 0xD800).
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    codePoint = cp;
    return length;
}

bool IsAscii(std::string_view s)
{
    for (const char c : s) {
        // Without the cast, a signed char would never reach 0x80 and every text would pass as
        // ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // cp is not checked, so a caller has to replace lone surrogates first, as AppendUtf16AsUtf8
    // does. U+3042 comes out as E3 81 82.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

#ifdef _WIN32

// Windows converts with the code-page API, which is what code page 932 means there.
constexpr UINT kCodePage932 = 932;

// The character of one or two code page 932 bytes, or 0 when they form none.
char32_t DecodeOne(const char* bytes, int length)
{
    wchar_t wide[2];
    const int n = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
    // 0 can stand for failure because DecodeText copies bytes below 0x80, NUL included, without
    // coming here.
    return n == 1 ? static_cast<char32_t>(wide[0]) : 0;
}

std::string DecodeText(std::string_view cp932)
{
    std::string out;
    // A two-byte character commonly becomes three bytes in UTF-8. Half-width katakana go from one
    // byte to three, and then the string simply grows.
    out.reserve(cp932.size() * 3 / 2);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const int length = IsDBCSLeadByteEx(kCodePage932, b) && i + 1 < cp932.size() ? 2 : 1;
        const char32_t cp = DecodeOne(cp932.data() + i, length);
        if (cp == 0) {
            out.append(kReplacementUtf8);  // one byte replaced; the next may begin a character
            ++i;
        } else {
            AppendUtf8(out, cp);
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

Cp932Encoding EncodeText(std::string_view utf8)
{
    Cp932Encoding result;
    result.bytes.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0xFFFD;
        std::size_t length = Utf8Sequence(utf8, codePoint);
        if (length == 0) {
            codePoint = 0xFFFD;
            length = 1;
        }
        wchar_t wide[2];
        int units = 1;
        if (codePoint >= 0x10000) {
            // UTF-16 needs a surrogate pair above 0xFFFF: U+1F600 becomes D83D DE00.
            wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            units = 2;
        } else {
            wide[0] = static_cast<wchar_t>(codePoint);
        }
        char bytes[4];
        BOOL usedDefault = FALSE;
        // Length 1 together with 0xFFFD marks a malformed byte, since a genuine U+FFFD takes three
        // bytes; it skips the API and becomes '?'. WC_NO_BEST_FIT_CHARS keeps Windows from quietly
        // choosing a look-alike character instead of setting usedDefault.
        const int n = codePoint == 0xFFFD && length == 1
                          ? 0
                          : WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide, units, bytes,
                                                sizeof bytes, nullptr, &usedDefault);
        if (n <= 0 || usedDefault) {
            result.unmappable.push_back(codePoint);
            result.bytes.push_back('?');
        } else {
            result.bytes.append(bytes, static_cast<std::size_t>(n));
        }
        utf8.remove_prefix(length);
    }
    return result;
}

#else

std::string DecodeText(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    Converter& converter = FromCp932();
    while (!cp932.empty()) {
        // Convert has moved cp932 up to the offending byte, so at least one byte is left to remove
        // below.
        if (converter.Convert(cp932, out) == 0) {
            break;
        }
        // An invalid byte, or a lead byte cut off at the end: replace that one byte and go on, so a
        // damaged character never swallows the line break or text behind it.
        out.append(kReplacementUtf8);
        cp932.remove_prefix(1);
    }
    return out;
}

Cp932Encoding EncodeText(std::string_view utf8)
{
    Cp932Encoding result;
    result.bytes.reserve(utf8.size());
    Converter& converter = ToCp932Converter();
    while (!utf8.empty()) {
        // Stops at a character that code page 932 lacks as well as at malformed UTF-8; what came
        // before is already in result.bytes.
        if (converter.Convert(utf8, result.bytes) == 0) {
            break;
        }
        char32_t codePoint = 0xFFFD;
        // Measures the whole character, so that it yields one '?' and not one per byte: 'A',
        // U+1F600, 'B' becomes "A?B". A cut-off E3 81 has no valid length and gives two.
        std::size_t length = Utf8Sequence(utf8, codePoint);
        if (length == 0) {
            codePoint = 0xFFFD;  // not UTF-8 at all
            length = 1;
        }
        result.unmappable.push_back(codePoint);
        result.bytes.push_back('?');
        utf8.remove_prefix(length);
    }
    return result;
}

#endif

}  // namespace

// Most lines are plain ASCII, which is the same in both encodings: no converter is asked.
std::string DecodeCp932(std::string_view cp932)
{
    return IsAscii(cp932) ? std::string(cp932) : DecodeText(cp932);
}

Cp932Encoding EncodeCp932(std::string_view utf8)
{
    // The ASCII path leaves unmappable empty, as nothing can be lost.
    if (IsAscii(utf8)) {
        Cp932Encoding result;
        result.bytes.assign(utf8);
        return result;
    }
    return EncodeText(utf8);
}

std::string ToCp932(std::string_view utf8)
{
    // Drops the unmappable list; a caller who must know whether anything was replaced needs
    // EncodeCp932.
    return EncodeCp932(utf8).bytes;
}

// Opens both descriptors of the calling thread, so that an unsupported conversion throws here and
// not in the middle of later work. Other threads open their own on first use.
void PrepareCodec()
{
#ifndef _WIN32
    FromCp932();
    ToCp932Converter();
#endif
}

// Empty input is valid. A piece that ends inside a character is not, so the whole text has to be
// passed.
bool IsValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        char32_t codePoint;
        const std::size_t length = Utf8Sequence(bytes, codePoint);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

// Input shorter than a mark matches none and gives None.
TextMark FindTextMark(std::string_view start)
{
    if (start.starts_with(kUtf8Bom)) {
        return TextMark::Utf8;
    }
    if (start.starts_with("\xFF\xFE")) {
        return TextMark::Utf16LE;
    }
    if (start.starts_with("\xFE\xFF")) {
        return TextMark::Utf16BE;
    }
    return TextMark::None;
}

std::size_t TextMarkLength(TextMark mark)
{
    return mark == TextMark::None ? 0 : mark == TextMark::Utf8 ? kUtf8Bom.size() : 2;
}

// Returns the number of bytes used. Unless final is set, up to three bytes can remain (a high
// surrogate and half a unit), and the caller has to put them in front of the next piece. A byte
// order mark is not removed here.
std::size_t AppendUtf16AsUtf8(std::string_view in, bool bigEndian, bool final, std::string& out)
{
    const auto unit = [&in, bigEndian](std::size_t at) {
        const auto b0 = static_cast<unsigned char>(in[at]);
        const auto b1 = static_cast<unsigned char>(in[at + 1]);
        return static_cast<char32_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    };
    std::size_t i = 0;
    while (i + 2 <= in.size()) {
        char32_t cp = unit(i);
        std::size_t used = 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 4 > in.size() && !final) {
                break;  // the low surrogate may come with the next piece
            }
            // With no room for a second unit, low is 0, which fails the range test, so a high
            // surrogate at the very end is replaced. used then stays 2, and whatever follows is
            // read as a unit of its own.
            const char32_t low = i + 4 <= in.size() ? unit(i + 2) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // 3D D8 00 DE in little-endian order gives D83D and DE00, hence 0x10000 + 0xF400 +
                // 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                used = 4;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
        i += used;
    }
    if (final && i < in.size()) {
        out.append(kReplacementUtf8);  // half a unit at the very end
        i = in.size();
    }
    return i;
}

std::string DecodeUnknownText(std::string_view bytes)
{
    // A UTF-16 mark settles the matter, but text with a UTF-8 mark must still pass the validity
    // test.
    const TextMark mark = FindTextMark(bytes);
    bytes.remove_prefix(TextMarkLength(mark));
    if (mark == TextMark::Utf16LE || mark == TextMark::Utf16BE) {
        std::string out;
        out.reserve(bytes.size() * 3 / 2);
        AppendUtf16AsUtf8(bytes, mark == TextMark::Utf16BE, true, out);
        return out;
    }
    // UTF-8 has to be tried first because DecodeCp932 refuses nothing. The bytes 82 A0 fail here,
    // as 82 cannot begin a UTF-8 sequence, and are read as code page 932.
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return DecodeCp932(bytes);
}

}  // namespace zarn
