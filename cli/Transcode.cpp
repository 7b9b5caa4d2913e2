#include "Transcode.h"

#include "ZarnNumberKey.h"
#include "ZarnText.h"

namespace zarn::cli {
namespace {

// ASCII is the same in every encoding here: the run of it from i goes out as it is. Returns where it ends.
std::size_t CopyAscii(OutputSink& sink, const unsigned char* s, std::size_t i, std::size_t n)
{
    const std::size_t run = FindNonAscii(s + i, n - i);
    sink.Append(reinterpret_cast<const char*>(s + i), run);
    return i + run;
}

}  // namespace

std::string_view Utf8Key(const unsigned char* s, std::size_t n, char* buffer, Cp932CharTables& tables)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < n && out < kLineCut;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            buffer[out++] = static_cast<char>(b);
            ++i;
            continue;
        }
        // Full-width digits, the usual non-ASCII of a list of numbers, with no table look-up.
        if (IsUtf8FullWidthDigit(s + i, n - i)) {
            PutCp932FullWidthDigit(s[i + 2] - kUtf8FullWidthZeroLast, buffer + out);
            out += 2;
            i += 3;
            continue;
        }
        std::size_t written = 0;
        i += tables.EncodeUtf8Char(s + i, n - i, buffer + out, written);
        out += written;
    }
    return {buffer, out};
}

std::size_t Utf8ToUtf8(OutputSink& sink, const unsigned char* s, std::size_t n, bool final)
{
    // Valid text goes out in one piece; only what is not UTF-8 is replaced.
    std::size_t run = 0;  // start of the valid text not yet written
    std::size_t i = 0;
    const auto flush = [&](std::size_t upTo) { sink.Append(reinterpret_cast<const char*>(s + run), upTo - run); };
    while (i < n) {
        i += ValidUtf8Run(s + i, n - i);
        if (i >= n)
            break;
        std::size_t length = 0;
        char32_t cp = 0;
        const Utf8Step step = NextUtf8(s + i, n - i, length, cp);
        flush(i);
        if (step == Utf8Step::Incomplete && !final)
            return i;
        sink.Append(kReplacementUtf8.data(), kReplacementUtf8.size());
        run = ++i;
    }
    flush(n);
    return n;
}

std::size_t Utf8ToCp932(OutputSink& sink, Cp932CharTables& tables, const unsigned char* s, std::size_t n, bool final,
                        std::uint64_t& replaced)
{
    std::size_t i = 0;
    while (i < n) {
        i = CopyAscii(sink, s, i, n);
        if (i >= n)
            break;
        std::size_t length = 0;
        char32_t cp = 0;
        const Utf8Step step = NextUtf8(s + i, n - i, length, cp);
        if (step == Utf8Step::Incomplete && !final)
            return i;
        unsigned char bytes[2] = {};
        const std::size_t encoded = step == Utf8Step::Char ? tables.Encode(cp, bytes) : 0;
        if (encoded == 0) {
            sink.Put('?');
            ++replaced;
            i += step == Utf8Step::Char ? length : 1;
        } else {
            char* out = sink.Reserve(2);
            out[0] = static_cast<char>(bytes[0]);
            out[1] = static_cast<char>(bytes[1]);  // not counted when the form is one byte
            sink.Commit(encoded);
            i += length;
        }
    }
    return n;
}

std::size_t Cp932ToUtf8(OutputSink& sink, Cp932CharTables& tables, const unsigned char* s, std::size_t n, bool final)
{
    std::size_t i = 0;
    while (i < n) {
        i = CopyAscii(sink, s, i, n);
        if (i >= n)
            break;
        char32_t cp = 0;
        const std::size_t length = tables.Decode(s + i, n - i, final, cp);
        if (length == 0)
            return i;
        char* out = sink.Reserve(4);
        sink.Commit(PutUtf8(cp, out));
        i += length;
    }
    return n;
}

}  // namespace zarn::cli
