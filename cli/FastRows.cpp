// The usual lines of a list the short way: whole ASCII lines, and lines of nothing but full-width digits,
// each turned into a row (or counted) without the line loop's bookkeeping.
#include <algorithm>
#include <bit>
#include <cstring>

#include "LineProcessor.h"
#include "ZarnResolve.h"
#include "ZarnText.h"

namespace zarn::cli {

std::uint32_t LineProcessor::AsciiAnswer(const unsigned char* p, std::size_t n) const
{
    const std::string_view line(reinterpret_cast<const char*>(p), n);
    if (FReading == zarn::Reading::Exact || zarn::ReadsTheSameBothWays(p, n))
        return FDict.ResolveAsciiIndex(line);
    return FDict.ResolveAsciiIndex(zarn::ReduceLenient(line).view());
}

// The usual lines: whole ASCII lines and lines of full-width digits one after another in [pos, end), each
// found with one block search, without the general step's bookkeeping. A row is written straight into the output buffer
// with fixed-size moves (its answer's bytes, then the line and what follows it in the read buffer, of which only the
// line counts); a counted line only adds to its answer's count. Stops before the first line that is not such a line or
// has no line end yet; returns where it stopped. afterCr as in Process.
template <bool Count>
std::size_t LineProcessor::FastAsciiLines(const unsigned char* buf, std::size_t pos, std::size_t end, Mode mode,
                                          bool& afterCr)
{
    constexpr std::size_t kBlock = AnswerTexts::kBlock;
    constexpr std::size_t kRowRoom = 2 * kBlock + 2;
    const AnswerTexts* const answers = Count ? nullptr : &Answers();
    // Both line ends are written as two bytes; an LF row counts only the first.
    const char lineEnd[2] = {FCrlf ? '\r' : '\n', '\n'};
    const std::size_t lineEndLength = FCrlf ? 2 : 1;
    char* out = Count ? nullptr : FSink->Cursor();
    const char* limit = Count ? nullptr : FSink->Limit();
    std::uint64_t lines = 0;
    const bool lenient = FReading == zarn::Reading::Lenient;
    while (pos < end) {
        const unsigned char* p = buf + pos;
        std::size_t n = FindLineEndOrNonAscii(p, end - pos);
        if (n == end - pos)
            break;
        if (p[n] >= 0x80) {
            // A line of full-width digits, the usual non-ASCII line, stays in this loop too.
            if (n != 0 || mode == Mode::Undecided)
                break;
            n = FindLineEnd(p, end - pos);
            if (n == end - pos)
                break;
            if constexpr (!Count)
                FSink->SetCursor(out);
            const bool done = FullWidthLine(p, n, mode);
            if constexpr (!Count) {
                out = FSink->Cursor();
                limit = FSink->Limit();
            }
            if (!done)
                break;
        } else {
            if (!Count && n > kBlock)
                break;
            // The exact reading's walk inline: it is most of the work of a row.
            const std::uint32_t answer =
                lenient ? AsciiAnswer(p, n)
                        : FDict.ResolveAsciiIndex(std::string_view(reinterpret_cast<const char*>(p), n));
            if (answer == TZarnFlatTree::kAnswerEmpty && (FOfferLenient || FOtherSet != nullptr)) [[unlikely]] {
                const std::string_view line(reinterpret_cast<const char*>(p), n);
                const zarn::ReducedNumber number = zarn::ReduceLenient(line);
                if (FOfferLenient)
                    NoteLenient(FDict.ResolveAsciiIndex(number.view()));
                if (FOtherSet != nullptr)
                    NoteOtherSet(lenient ? number.view() : line);
            }
            if constexpr (Count) {
                CountAnswer(answer);
            } else {
                if (static_cast<std::size_t>(limit - out) < kRowRoom) {
                    FSink->SetCursor(out);
                    FSink->Flush();
                    out = FSink->Cursor();
                    limit = FSink->Limit();  // a sink in memory grows elsewhere
                }
                std::size_t written = 0;
                if (!answers->PutShort(out, written, answer))
                    break;
                std::memcpy(out + written, p, kBlock);
                written += n;
                std::memcpy(out + written, lineEnd, 2);
                out += written + lineEndLength;
            }
        }
        ++lines;
        pos += n + 1;
        if (p[n] == '\r') {
            if (pos == end) {
                afterCr = true;  // an LF at the start of the next fill still belongs to this line end
                break;
            }
            if (buf[pos] == '\n')
                ++pos;
        }
    }
    if constexpr (!Count)
        FSink->SetCursor(out);
    FLine += lines;
    FRows += lines;
    return pos;
}

namespace {

// The most full-width digits a line of them that takes the short way may have.
constexpr std::size_t kMaxFullWidthDigits = 16;

// Whether the n bytes at p are full-width digits and nothing else: EF BC 90..99 each in UTF-8, 82 4F..58
// each in code page 932; n a whole number of them, at most kMaxFullWidthDigits. 48 bytes at p are
// readable, as in the read buffer.
bool AllFullWidthDigits(const unsigned char* p, std::size_t n, bool utf8)
{
#ifdef ZARN_HAVE_SSE2
    // Per byte of three blocks of sixteen: the byte it must be, or (0) the range of a digit's last byte.
    struct Pattern {
        alignas(16) unsigned char exact[48];
        unsigned char low;
        unsigned char high;
    };
    static constexpr auto make = [](bool forUtf8) {
        Pattern pattern{};
        for (std::size_t i = 0; i < 48; ++i) {
            const std::size_t phase = i % (forUtf8 ? 3 : 2);
            pattern.exact[i] = forUtf8 ? (phase == 0   ? kUtf8FullWidthDigit0
                                          : phase == 1 ? kUtf8FullWidthDigit1
                                                       : 0)
                                       : (phase == 0 ? kFullWidthDigitLead : 0);
        }
        pattern.low = forUtf8 ? kUtf8FullWidthZeroLast : kFullWidthZeroTrail;
        pattern.high = forUtf8 ? kUtf8FullWidthNineLast : kFullWidthNineTrail;
        return pattern;
    };
    static constexpr Pattern kUtf8 = make(true);
    static constexpr Pattern kCp932 = make(false);
    const Pattern& pattern = utf8 ? kUtf8 : kCp932;
    const __m128i low = _mm_set1_epi8(static_cast<char>(pattern.low));
    const __m128i high = _mm_set1_epi8(static_cast<char>(pattern.high));
    std::uint64_t good = 0;  // bit i: byte i is as it must be
    for (int block = 0; block < 3; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
        const __m128i exact = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern.exact + 16 * block));
        const __m128i last = _mm_cmpeq_epi8(exact, _mm_setzero_si128());
        const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(bytes, low), high), bytes);
        const __m128i ok =
            _mm_or_si128(_mm_andnot_si128(last, _mm_cmpeq_epi8(bytes, exact)), _mm_and_si128(last, inRange));
        good |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ok))) << (16 * block);
    }
    const std::uint64_t line = (std::uint64_t{1} << n) - 1;
    return (good & line) == line;
#else
    for (std::size_t i = 0; i < n; i += utf8 ? 3 : 2) {
        const bool digit =
            utf8 ? p[i] == kUtf8FullWidthDigit0 && p[i + 1] == kUtf8FullWidthDigit1 &&
                       p[i + 2] >= kUtf8FullWidthZeroLast && p[i + 2] <= kUtf8FullWidthNineLast
                 : p[i] == kFullWidthDigitLead && p[i + 1] >= kFullWidthZeroTrail && p[i + 1] <= kFullWidthNineTrail;
        if (!digit)
            return false;
    }
    return true;
#endif
}

// The exact reading's key of a line of count full-width digits (as ASCII digits) in code page 932: its
// first kLineCut bytes hold seven digits and the lead byte of the eighth, which the cut leaves alone in
// the key. Resolving those bytes directly gives the same key without pairing double-byte characters.
constexpr std::size_t kFullWidthKeySize = kLineCut / 2 + 1;
std::string_view FullWidthKey(const char* digits, std::size_t count, char (&key)[kFullWidthKeySize])
{
    constexpr std::size_t kWholeDigits = kLineCut / 2;
    std::memcpy(key, digits, std::min(count, kWholeDigits));
    key[kWholeDigits] = static_cast<char>(kFullWidthDigitLead);
    return std::string_view(key, count > kWholeDigits ? kWholeDigits + 1 : count);
}

}  // namespace

std::uint32_t LineProcessor::FullWidthAnswer(const char* digits, std::size_t count) const
{
    if (FReading == zarn::Reading::Lenient) {
        // Full-width digits read leniently as the same ASCII digits do. A run of digits alone is its own
        // number (the walk reads no more than kLineCut of them) unless it begins with an international
        // prefix ("0081", "01081"), which only the reduction turns into the national form.
        if (count < 2 || digits[0] != '0' || (digits[1] != '0' && digits[1] != '1'))
            return FDict.ResolveAsciiIndex(std::string_view(digits, count));
        return FDict.ResolveAsciiIndex(zarn::ReduceLenient(std::string_view(digits, count)).view());
    }
    char key[kFullWidthKeySize];
    return FDict.ResolveIndex(FullWidthKey(digits, count, key));
}

// A line of nothing but full-width digits, the one kind of non-ASCII line a list of numbers is full of:
// its key and its text in the other encoding follow from the digits alone.
bool LineProcessor::FullWidthLine(const unsigned char* p, std::size_t n, Mode mode)
{
    constexpr std::size_t kMaxDigits = kMaxFullWidthDigits;
    const bool utf8 = mode == Mode::Utf8;
    const std::size_t inWidth = utf8 ? 3 : 2;
    if (n == 0 || n % inWidth != 0 || n / inWidth > kMaxDigits || !AllFullWidthDigits(p, n, utf8))
        return false;
    const std::size_t count = n / inWidth;
    const unsigned char zero = utf8 ? kUtf8FullWidthZeroLast : kFullWidthZeroTrail;
    char digits[kMaxDigits];  // ASCII
    for (std::size_t i = 0; i < count; ++i)
        digits[i] = static_cast<char>('0' + (p[i * inWidth + inWidth - 1] - zero));
    const std::uint32_t answer = FullWidthAnswer(digits, count);
    if (answer == TZarnFlatTree::kAnswerEmpty && FOfferLenient)
        NoteLenient(FDict.ResolveAsciiIndex(zarn::ReduceLenient(std::string_view(digits, count)).view()));
    if (answer == TZarnFlatTree::kAnswerEmpty && FOtherSet != nullptr) {
        char key[kFullWidthKeySize];
        NoteOtherSet(FReading == zarn::Reading::Lenient ? zarn::ReduceLenient(std::string_view(digits, count)).view()
                                                        : FullWidthKey(digits, count, key));
    }
    if (FTally != nullptr) {
        CountAnswer(answer);
        return true;
    }
    Answers().Put(*FSink, answer);
    const std::size_t width = FOutput == Encoding::Cp932 ? 2 : 3;
    char* out = FSink->Reserve(width * kMaxDigits + 2);
    const bool sameForm = (width == 3) == (mode == Mode::Utf8);
    for (std::size_t i = 0; i < count && !sameForm; ++i) {
        const auto digit = static_cast<unsigned>(digits[i] - '0');
        if (width == 2)
            PutCp932FullWidthDigit(digit, out + 2 * i);
        else
            PutUtf8FullWidthDigit(digit, out + 3 * i);
    }
    if (sameForm)
        std::memcpy(out, p, n);  // the line is already in the output's encoding
    std::size_t written = width * count;
    out[written] = FCrlf ? '\r' : '\n';
    out[written + 1] = '\n';
    FSink->Commit(written + (FCrlf ? 2 : 1));
    return true;
}

template std::size_t LineProcessor::FastAsciiLines<true>(const unsigned char*, std::size_t, std::size_t, Mode, bool&);
template std::size_t LineProcessor::FastAsciiLines<false>(const unsigned char*, std::size_t, std::size_t, Mode, bool&);

}  // namespace zarn::cli
