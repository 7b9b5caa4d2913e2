#include "ZarnTextCodec.h"

#include <cerrno>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "ZarnText.h"

namespace zarn {
namespace {

#ifndef _WIN32

// One conversion direction. iconv_open is costly, so each thread keeps its descriptors for reuse;
// every conversion starts by resetting the shift state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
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
            const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            in.remove_prefix(in.size() - srcLeft);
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

// Length of the UTF-8 character at the start of s, and its code point; 0 when it is not valid UTF-8.
std::size_t Utf8Sequence(std::string_view s, char32_t& codePoint)
{
    std::size_t length = 0;
    const auto step = NextUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size(), length, codePoint);
    return step == Utf8Step::Char ? length : 0;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, PutUtf8(cp, bytes));
}

#ifdef _WIN32

// Windows converts with the code-page API, which is what code page 932 means there.
constexpr UINT kCodePage932 = 932;

// Characters that iconv's CP932 also writes, as the code page 932 character they stand for (JIS X 0208
// readings of the same byte pairs; the minus sign is what other Shift-JIS tables give for 0x81 0x7C).
// The code-page API knows them only as best-fit guesses, which the encoder refuses: both platforms must
// write the same bytes.
char32_t Cp932Equivalent(char32_t cp)
{
    switch (cp) {
        case 0x00A5: return 0x005C;  // yen sign
        case 0x203E: return 0x007E;  // overline
        case 0x2014: return 0x2015;  // em dash -> horizontal bar (0x81 0x5C)
        case 0x2016: return 0x2225;  // double vertical line -> parallel to (0x81 0x61)
        case 0x2212: return 0xFF0D;  // minus sign -> full-width hyphen-minus (0x81 0x7C)
        case 0x301C: return 0xFF5E;  // wave dash -> full-width tilde (0x81 0x60)
        case 0x00A2: return 0xFFE0;  // cent sign
        case 0x00A3: return 0xFFE1;  // pound sign
        case 0x00AC: return 0xFFE2;  // not sign
        default: return cp;
    }
}

// Single bytes the code-page API turns into U+0080 and private-use characters (0x80, 0xA0, 0xFD-0xFF)
// although code page 932 gives them no character: like iconv's CP932, both platforms take them for
// bytes that form none, and refuse to write those characters.
bool NoCharacterByte(unsigned char b)
{
    return b == 0x80 || b == 0xA0 || b >= 0xFD;
}

bool NoCharacterStandIn(char32_t cp)
{
    return cp == 0x0080 || (cp >= 0xF8F0 && cp <= 0xF8F3);
}

// The character of one or two code page 932 bytes, or 0 when they form none.
char32_t DecodeOne(const char* bytes, int length)
{
    if (length == 1 && NoCharacterByte(static_cast<unsigned char>(bytes[0])))
        return 0;
    wchar_t wide[2];
    const int n = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, bytes, length, wide, 2);
    return n == 1 ? static_cast<char32_t>(wide[0]) : 0;
}

std::string DecodeText(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const int length = IsCp932Lead(b) && i + 1 < cp932.size() ? 2 : 1;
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
        const char32_t written = Cp932Equivalent(codePoint);
        wchar_t wide[2];
        int units = 1;
        if (written >= 0x10000) {
            wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            units = 2;
        } else {
            wide[0] = static_cast<wchar_t>(written);
        }
        char bytes[4];
        BOOL usedDefault = FALSE;
        const int n = (codePoint == 0xFFFD && length == 1) || NoCharacterStandIn(codePoint)
                          ? 0
                          : WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes,
                                                nullptr, &usedDefault);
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
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // ASCII, the same in both encodings, is copied; iconv gets only the runs between (an ASCII byte
        // always begins a character, so a run ends where a character does).
        const std::size_t ascii = FindNonAscii(bytes + at, utf8.size() - at);
        result.bytes.append(utf8.data() + at, ascii);
        at += ascii;
        std::size_t end = at;
        while (end < utf8.size() && bytes[end] >= 0x80) {
            ++end;
        }
        std::string_view run = utf8.substr(at, end - at);
        at = end;
        while (!run.empty()) {
            if (converter.Convert(run, result.bytes) == 0) {
                break;
            }
            char32_t codePoint = 0xFFFD;
            std::size_t length = Utf8Sequence(run, codePoint);
            if (length == 0) {
                codePoint = 0xFFFD;  // not UTF-8 at all
                length = 1;
            }
            result.unmappable.push_back(codePoint);
            result.bytes.push_back('?');
            run.remove_prefix(length);
        }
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
    if (IsAscii(utf8)) {
        Cp932Encoding result;
        result.bytes.assign(utf8);
        return result;
    }
    return EncodeText(utf8);
}

std::string ToCp932(std::string_view utf8)
{
    return EncodeCp932(utf8).bytes;
}

void PrepareCodec()
{
#ifndef _WIN32
    FromCp932();
    ToCp932Converter();
#endif
}

bool IsValidUtf8(std::string_view bytes)
{
    return ValidUtf8Run(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == bytes.size();
}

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
            const char32_t low = i + 4 <= in.size() ? unit(i + 2) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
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

TextMark FindUnmarkedUtf16(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() % 2 != 0)
        return TextMark::None;
    std::size_t zeroEven = 0, zeroOdd = 0;  // zero bytes at even and at odd offsets
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        zeroEven += bytes[i] == '\0' ? 1 : 0;
        zeroOdd += bytes[i + 1] == '\0' ? 1 : 0;
    }
    const std::size_t units = bytes.size() / 2;
    const auto pattern = [units](std::size_t high, std::size_t low) { return high * 4 >= units && low * 8 <= high; };
    if (pattern(zeroOdd, zeroEven))
        return TextMark::Utf16LE;
    if (pattern(zeroEven, zeroOdd))
        return TextMark::Utf16BE;
    return TextMark::None;
}

std::string DecodeUnknownText(std::string_view bytes)
{
    TextMark mark = FindTextMark(bytes);
    bytes.remove_prefix(TextMarkLength(mark));
    if (mark == TextMark::None)
        mark = FindUnmarkedUtf16(bytes.substr(0, kUnmarkedUtf16Sample));
    if (mark == TextMark::Utf16LE || mark == TextMark::Utf16BE) {
        std::string out;
        out.reserve(bytes.size() * 3 / 2);
        AppendUtf16AsUtf8(bytes, mark == TextMark::Utf16BE, true, out);
        return out;
    }
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return DecodeCp932(bytes);
}

#ifdef _WIN32

std::wstring WidenUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string NarrowToUtf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

#endif

}  // namespace zarn
