#include "LineProcessor.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "InputFile.h"
#include "LenientLine.h"
#include "ZarnLines.h"
#include "ZarnResolve.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

#ifdef ZARN_CLI_THREADS
#include <thread>

#include "BlockPipeline.h"
#endif

namespace zarn::cli {
namespace {

// Bytes past the end of the read buffer that may be read, never filled: a row copies a line with a
// fixed-size move that can reach past the last byte read.
constexpr std::size_t kReadSlack = 64;
// How much of a pipe is looked at, from its first non-ASCII byte, to tell UTF-8 from code page 932.
constexpr std::size_t kPipeDecisionWindow = 64 * 1024;
constexpr std::uint64_t kProgressAfterBytes = 32u << 20;
// At most this much of rows made ahead of their turn, whatever the lines and answers (see RunInBlocks).
constexpr std::size_t kRowsInMemory = std::size_t{6} << 20;
// A file is read this much at a time: each fill moves the unfinished line to the front of the buffer,
// so the lines being worked on stay in a small stretch of it that stays in the cache alongside the
// output buffer. The whole buffer is still there for a line longer than this.
constexpr std::size_t kFileReadSize = 128 * 1024;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Validity of a stretch of bytes as UTF-8. carry holds the unfinished character of the previous stretch.
class Utf8Validator {
public:
    // false as soon as an invalid sequence shows.
    bool Feed(const unsigned char* s, std::size_t n)
    {
        // Finish the character the previous stretch ended in, one byte at a time so that exactly its own
        // bytes are taken.
        while (!FCarry.empty() && n > 0) {
            FCarry.push_back(*s++);
            --n;
            std::size_t length = 0;
            char32_t cp = 0;
            const Utf8Step step = NextUtf8(FCarry.data(), FCarry.size(), length, cp);
            if (step == Utf8Step::Invalid)
                return false;
            if (step == Utf8Step::Char)
                FCarry.clear();
        }
        const std::size_t i = ValidUtf8Run(s, n);
        if (i >= n)
            return true;
        std::size_t length = 0;
        char32_t cp = 0;
        if (NextUtf8(s + i, n - i, length, cp) == Utf8Step::Invalid)
            return false;
        FCarry.assign(s + i, s + n);  // incomplete: the rest of the character comes with the next stretch
        return true;
    }
    // At the end of the input an unfinished character is invalid.
    bool Finish() const { return FCarry.empty(); }

private:
    std::vector<unsigned char> FCarry;
};

// Whether [from, to) of the file is valid UTF-8, to is the end of a character or of the file; nothing when
// the file cannot be read. Gives up (false) once stop is set.
std::optional<bool> ValidUtf8Part(int fd, std::int64_t from, std::int64_t to, const std::atomic<bool>& stop)
{
    constexpr std::size_t kRead = 256 * 1024;
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[kRead]);
    Utf8Validator validator;
    while (from < to && !stop) {
        const long long got =
            ReadInputAt(fd, bytes.get(), static_cast<std::size_t>(std::min<std::int64_t>(kRead, to - from)), from);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (!validator.Feed(bytes.get(), static_cast<std::size_t>(got)))
            return false;
        from += got;
    }
    return !stop && validator.Finish();
}

}  // namespace

LineProcessor::LineProcessor(const TZarnTreeArrayString& dict, Encoding input, Encoding output, bool crlf,
                             OutputSink& sink, std::size_t bufferSize)
    : FDict(dict),
      FInput(input),
      FOutput(output),
      FCrlf(crlf),
      FSink(&sink),
      FBufferSize(std::max(bufferSize, kMinBufferSize)),
      FBuffer(new unsigned char[FBufferSize + kReadSlack])
{
    // Never filled, but read by fixed-size copies of a line near the end of the buffer.
    std::memset(FBuffer.get() + FBufferSize, 0, kReadSlack);
    FBlocks.workers = Blocks::kOnePerProcessor;
}

LineProcessor::LineProcessor(const LineProcessor& model)
    : FDict(model.FDict),
      FInput(model.FInput),
      FOutput(model.FOutput),
      FCrlf(model.FCrlf),
      FReading(model.FReading),
      FTally(model.FTally),
      FSink(nullptr),  // each block brings its own
      FBufferSize(kMinBufferSize),
      FBuffer(new unsigned char[FBufferSize + kReadSlack])
{
    if (FTally != nullptr)
        FCounts.assign(FDict.AnswerCount(), 0);
}

LineProcessor::~LineProcessor() = default;

Cp932CharTables* LineProcessor::Tables()
{
    // One set of tables for every input (and every processor of the thread): what the codec answered once
    // stays true, and filling a new set costs more than reading a short input.
    thread_local std::unique_ptr<Cp932CharTables> tables;
    if (!tables)
        tables = std::make_unique<Cp932CharTables>();
    return tables.get();
}

void LineProcessor::NoteReplaced()
{
    if (FReplaced.count++ == 0) {
        FReplaced.firstInput = FInputName;
        FReplaced.firstLine = FLine + 1;
    }
}

void LineProcessor::Tick(std::size_t bytes)
{
    FBytesRead += bytes;
    if (!FProgress || FBytesRead < kProgressAfterBytes)
        return;
    const std::int64_t now = NowNs();
    if (now - FLastProgressNs < 250'000'000)
        return;
    FLastProgressNs = now;
    std::fprintf(stderr, "\rzarn_tel_cli: %" PRIu64 " lines", FRows);
    FProgressShown = true;
}

void LineProcessor::EndProgress()
{
    if (FProgressShown)
        std::fputs("\r\x1b[K", stderr);
    FProgressShown = false;
}

const AnswerTexts& LineProcessor::Answers()
{
    if (!FAnswers)
        FAnswers.emplace(FDict, FOutput);
    return *FAnswers;
}

namespace {

// Whether the lenient reading of an ASCII line gives the number the exact reading resolves, so that the
// reduction can be skipped: a line of at most kLineCut bytes of digits, '-' and ' ' (which the exact
// reading drops and the lenient one reads across), whose digits cannot begin with an international
// prefix ("0081", "01081": none begins "00" or "01"). p has sixteen readable bytes, as in the read buffer.
bool ReadsTheSameBothWays(const unsigned char* p, std::size_t n)
{
    if (n > kLineCut)
        return false;
    unsigned plain;   // bit i: byte i is a digit, '-' or ' '
    unsigned digits;  // bit i: byte i is a digit
#ifdef ZARN_HAVE_SSE2
    // Sixteen bytes in one step: digits and separators alternate unforeseeably in a list.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
    const __m128i separator =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('-')), _mm_cmpeq_epi8(block, _mm_set1_epi8(' ')));
    digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
    plain = digits | static_cast<unsigned>(_mm_movemask_epi8(separator));
#else
    plain = digits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool digit = static_cast<unsigned>(p[i] - '0') < 10u;
        digits |= static_cast<unsigned>(digit) << i;
        plain |= static_cast<unsigned>(digit || p[i] == '-' || p[i] == ' ') << i;
    }
#endif
    const unsigned line = (1u << n) - 1;
    if ((plain & line) != line)
        return false;
    digits &= line;
    if (std::popcount(digits) < 2)
        return true;
    const int first = std::countr_zero(digits);
    const int second = std::countr_zero(digits & (digits - 1));
    return !(p[first] == '0' && (p[second] == '0' || p[second] == '1'));
}

}  // namespace

std::uint32_t LineProcessor::AsciiAnswer(const unsigned char* p, std::size_t n) const
{
    const std::string_view line(reinterpret_cast<const char*>(p), n);
    if (FReading == zarn::Reading::Exact || ReadsTheSameBothWays(p, n))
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

}  // namespace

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
    std::uint32_t answer;
    if (FReading == zarn::Reading::Lenient) {
        // Full-width digits read leniently as the same ASCII digits do.
        answer = FDict.ResolveAsciiIndex(zarn::ReduceLenient(std::string_view(digits, count)).view());
    } else {
        // The key of the line in code page 932: its first kLineCut bytes hold seven digits and the lead
        // byte of the eighth, which the cut leaves alone in the key. Resolving those bytes directly gives
        // the same key without pairing double-byte characters.
        constexpr std::size_t kWholeDigits = kLineCut / 2;
        char key[kWholeDigits + 1];
        std::memcpy(key, digits, std::min(count, kWholeDigits));
        key[kWholeDigits] = static_cast<char>(kFullWidthDigitLead);
        answer = FDict.ResolveIndex(std::string_view(key, count > kWholeDigits ? kWholeDigits + 1 : count));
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
        const auto digit = static_cast<unsigned char>(digits[i] - '0');
        if (width == 2) {
            out[2 * i] = static_cast<char>(kFullWidthDigitLead);
            out[2 * i + 1] = static_cast<char>(kFullWidthZeroTrail + digit);
        } else {
            out[3 * i] = static_cast<char>(kUtf8FullWidthDigit0);
            out[3 * i + 1] = static_cast<char>(kUtf8FullWidthDigit1);
            out[3 * i + 2] = static_cast<char>(kUtf8FullWidthZeroLast + digit);
        }
    }
    if (sameForm)
        std::memcpy(out, p, n);  // the line is already in the output's encoding
    std::size_t written = width * count;
    out[written] = FCrlf ? '\r' : '\n';
    out[written + 1] = '\n';
    FSink->Commit(written + (FCrlf ? 2 : 1));
    return true;
}

// The code page 932 form of the start of a UTF-8 line: enough bytes for the resolution, which looks at
// no more than kLineCut of them.
std::string_view LineProcessor::Utf8Key(const unsigned char* s, std::size_t n, char* buffer)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < n && out < kLineCut;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            buffer[out++] = static_cast<char>(b);
            ++i;
            continue;
        }
        // Full-width digits, the usual non-ASCII of a list of numbers: U+FF10..U+FF19 (EF BC 90..99) are
        // 0x82 0x4F..0x58 in code page 932, with no table look-up.
        if (b == 0xEF && n - i >= 3 && s[i + 1] == 0xBC && s[i + 2] >= 0x90 && s[i + 2] <= 0x99) {
            buffer[out++] = '\x82';
            buffer[out++] = static_cast<char>(0x4F + (s[i + 2] - 0x90));
            i += 3;
            continue;
        }
        std::size_t written = 0;
        i += Tables()->EncodeUtf8Char(s + i, n - i, buffer + out, written);
        out += written;
    }
    return {buffer, out};
}

std::size_t LineProcessor::Utf8ToUtf8(const unsigned char* s, std::size_t n, bool final)
{
    // Valid text goes out in one piece; only what is not UTF-8 is replaced.
    std::size_t run = 0;  // start of the valid text not yet written
    std::size_t i = 0;
    const auto flush = [&](std::size_t upTo) { FSink->Append(reinterpret_cast<const char*>(s + run), upTo - run); };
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
        FSink->Append(kReplacementUtf8.data(), kReplacementUtf8.size());
        run = ++i;
    }
    flush(n);
    return n;
}

std::size_t LineProcessor::Utf8ToCp932(const unsigned char* s, std::size_t n, bool final)
{
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = FindNonAscii(s + i, n - i);
        FSink->Append(reinterpret_cast<const char*>(s + i), run);
        i += run;
        if (i >= n)
            break;
        std::size_t length = 0;
        char32_t cp = 0;
        const Utf8Step step = NextUtf8(s + i, n - i, length, cp);
        if (step == Utf8Step::Incomplete && !final)
            return i;
        unsigned char bytes[2] = {};
        const std::size_t encoded = step == Utf8Step::Char ? Tables()->Encode(cp, bytes) : 0;
        if (encoded == 0) {
            FSink->Put('?');
            NoteReplaced();
            i += step == Utf8Step::Char ? length : 1;
        } else {
            char* out = FSink->Reserve(2);
            out[0] = static_cast<char>(bytes[0]);
            out[1] = static_cast<char>(bytes[1]);  // not counted when the form is one byte
            FSink->Commit(encoded);
            i += length;
        }
    }
    return n;
}

std::size_t LineProcessor::Cp932ToUtf8(const unsigned char* s, std::size_t n, bool final)
{
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = FindNonAscii(s + i, n - i);
        FSink->Append(reinterpret_cast<const char*>(s + i), run);
        i += run;
        if (i >= n)
            break;
        char32_t cp = 0;
        const std::size_t length = Tables()->Decode(s + i, n - i, final, cp);
        if (length == 0)
            return i;
        char* out = FSink->Reserve(4);
        FSink->Commit(PutUtf8(cp, out));
        i += length;
    }
    return n;
}

std::uint32_t LineProcessor::ResolveRow(const unsigned char* s, std::size_t n, bool ascii, Mode mode, char* keyBuffer)
{
    const bool utf8 = !ascii && mode == Mode::Utf8;
    if (FReading == zarn::Reading::Lenient) {
        const zarn::ReducedNumber number =
            utf8 ? ReduceLenientUtf8(s, n, *Tables())
                 : zarn::ReduceLenient(std::string_view(reinterpret_cast<const char*>(s), n));
        return FDict.ResolveIndex(number.view());
    }
    return FDict.ResolveIndex(utf8 ? Utf8Key(s, n, keyBuffer) : std::string_view(reinterpret_cast<const char*>(s), n));
}

std::size_t LineProcessor::WriteText(const unsigned char* s, std::size_t n, bool ascii, Mode mode, bool final)
{
    if (ascii || (mode == Mode::Cp932 && FOutput == Encoding::Cp932)) {
        FSink->Append(reinterpret_cast<const char*>(s), n);
        return n;
    }
    if (mode == Mode::Cp932)
        return Cp932ToUtf8(s, n, final);
    return FOutput == Encoding::Utf8 ? Utf8ToUtf8(s, n, final) : Utf8ToCp932(s, n, final);
}

namespace {

// Reads a UTF-16 input (after its mark) as UTF-8: the line loop then takes it like any UTF-8 text.
class Utf16Reader {
public:
    // Room a fill needs in the line buffer: a few characters, whatever their length.
    static constexpr std::size_t kMinRoom = 16;

    explicit Utf16Reader(bool bigEndian) : FBigEndian(bigEndian) {}

    // Bytes already read from the input, after the mark.
    void Prepend(const unsigned char* s, std::size_t n) { FRaw.insert(0, reinterpret_cast<const char*>(s), n); }

    // Fills up to room (>= kMinRoom) bytes of out with UTF-8; returns how many. Sets atEnd when the input
    // is used up, and error to the errno of a failed read (which also ends the input).
    std::size_t Read(int fd, unsigned char* out, std::size_t room, bool& atEnd, int& error)
    {
        // Two bytes of UTF-16 give at most three of UTF-8; a last odd byte or lone surrogate three.
        const std::size_t maxIn = (room - 3) / 3 * 2;
        if (FRaw.size() < maxIn && !FInputEnded) {
            const std::size_t have = FRaw.size();
            FRaw.resize(maxIn);
            const long long got = ReadInput(fd, FRaw.data() + have, maxIn - have);
            if (got <= 0) {
                FInputEnded = true;
                if (got < 0)
                    error = errno;
            }
            FRaw.resize(have + static_cast<std::size_t>(std::max<long long>(got, 0)));
        }
        const std::size_t take = std::min(FRaw.size(), maxIn);
        FText.clear();
        const std::size_t used = zarn::AppendUtf16AsUtf8(std::string_view(FRaw).substr(0, take), FBigEndian,
                                                         FInputEnded && take == FRaw.size(), FText);
        FRaw.erase(0, used);
        std::memcpy(out, FText.data(), FText.size());
        atEnd = FInputEnded && FRaw.empty();
        return FText.size();
    }

private:
    const bool FBigEndian;
    bool FInputEnded = false;
    std::string FRaw;   // UTF-16 bytes read and not yet converted
    std::string FText;  // the UTF-8 of one fill
};

}  // namespace

std::optional<LineProcessor::Mode> LineProcessor::DecideFile(int fd, std::int64_t offset)
{
    // A file can be read twice: all of it from offset decides.
    const std::atomic<bool> never{false};
    const std::optional<bool> valid = ValidUtf8Part(fd, offset, std::numeric_limits<std::int64_t>::max(), never);
    if (!valid)
        return std::nullopt;
    return *valid ? Mode::Utf8 : Mode::Cp932;
}

LineProcessor::Mode LineProcessor::Decide(int fd, bool seekable, std::int64_t fileOffset, const unsigned char* window,
                                          std::size_t length, bool atEnd)
{
    if (seekable) {
        // The rest of the file, from its first non-ASCII byte; what is in memory when it cannot be read.
        if (const std::optional<Mode> mode = DecideFile(fd, fileOffset))
            return *mode;
    }
    Utf8Validator validator;
    if (!validator.Feed(window, length))
        return Mode::Cp932;
    return !atEnd || validator.Finish() ? Mode::Utf8 : Mode::Cp932;
}

// Where the line loop takes its bytes from: the read buffer, refilled from a file descriptor, or a block
// of whole lines in memory (at its end from the start).
struct LineProcessor::Source {
    unsigned char* buf = nullptr;
    std::size_t capacity = 0;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool eof = false;
    int readError = 0;
    int fd = -1;
    std::int64_t base = -1;  // file offset of buf[0], for a regular file
    bool seekable = false;
    std::unique_ptr<Utf16Reader> utf16;  // set for an input that is UTF-16
    std::size_t minRoom = 1;             // the least room a fill needs

    // Whether a fill can add to the buffer without moving what is in it.
    bool RoomLeft() const { return capacity - end >= minRoom; }
};

void LineProcessor::Fill(Source& in)
{
    unsigned char* const buf = in.buf;
    if (in.pos > 0) {
        std::memmove(buf, buf + in.pos, in.end - in.pos);
        if (in.seekable)
            in.base += static_cast<std::int64_t>(in.pos);
        in.end -= in.pos;
        in.pos = 0;
    }
    if (!in.RoomLeft())
        return;
    // A pipe or a terminal may make the next read wait: rows already resolved go out first, so a person
    // typing numbers, or a slow producer, sees each answer without waiting for the end.
    if (!in.seekable)
        FSink->Flush();
    if (in.utf16) {
        const std::size_t produced = in.utf16->Read(in.fd, buf + in.end, in.capacity - in.end, in.eof, in.readError);
        in.end += produced;
        Tick(produced);
        return;
    }
    // A pipe gives what it has, whatever is asked for: it is asked for all the room there is.
    const std::size_t want = in.seekable ? std::min(in.capacity - in.end, kFileReadSize) : in.capacity - in.end;
    const long long got = ReadInput(in.fd, buf + in.end, want);
    if (got == 0) {
        in.eof = true;
    } else if (got < 0) {
        in.readError = errno;
        in.eof = true;
    } else {
        in.end += static_cast<std::size_t>(got);
        Tick(static_cast<std::size_t>(got));
    }
}

int LineProcessor::Process(int fd, const std::string& inputName)
{
    FInputName = inputName;
    FLine = 0;
    Mode mode = FInput == Encoding::Auto ? Mode::Undecided : FInput == Encoding::Utf8 ? Mode::Utf8 : Mode::Cp932;

    Source in;
    in.fd = fd;
    in.buf = FBuffer.get();
    in.capacity = FBufferSize;
    in.base = RegularFileOffset(fd);
    in.seekable = in.base >= 0;

    // A byte-order mark is not part of the first line. A UTF-8 mark is only dropped: the bytes after it
    // still decide, so a file that is not UTF-8 after all is read as code page 932 like any other.
    while (!in.eof && in.end < 3)
        Fill(in);
    zarn::TextMark mark = zarn::FindTextMark(std::string_view(reinterpret_cast<const char*>(in.buf), in.end));
    if (mark == zarn::TextMark::Utf8 && FInput == Encoding::Cp932)
        mark = zarn::TextMark::None;  // bytes as named
    if (mark == zarn::TextMark::Utf16LE || mark == zarn::TextMark::Utf16BE) {
        if (FInput != Encoding::Auto)
            return kUtf16WithNamedEncoding;
        in.utf16 = std::make_unique<Utf16Reader>(mark == zarn::TextMark::Utf16BE);
        in.utf16->Prepend(in.buf + 2, in.end - 2);
        in.end = 0;
        in.eof = false;
        in.minRoom = Utf16Reader::kMinRoom;
        mode = Mode::Utf8;
    } else {
        in.pos = zarn::TextMarkLength(mark);
    }

    if (FTally != nullptr)
        FCounts.assign(FDict.AnswerCount(), 0);
    if (!RunInBlocks(in, mode))
        RunLines(in, mode);
    if (FTally != nullptr) {
        for (std::uint32_t answer = 0; answer < FCounts.size(); ++answer) {
            if (FCounts[answer] != 0)
                FTally->Add(FDict.Answer(answer), FCounts[answer]);
        }
        FCounts.clear();
    }
    return in.readError;
}

void LineProcessor::RunLines(Source& in, Mode& mode)
{
    unsigned char* const buf = in.buf;
    bool lineStart = true;
    bool afterCr = false;  // the last line ended in a CR: an LF right after it belongs to that line end
    char keyBuffer[kLineCut + 2];
    const auto endRow = [&] {
        if (FTally == nullptr) {
            if (FCrlf)
                FSink->Put('\r');
            FSink->Put('\n');
        }
        ++FLine;
        ++FRows;
        lineStart = true;
    };
    for (;;) {
        if (in.pos == in.end) {
            if (in.eof)
                break;
            Fill(in);
            continue;
        }
        if (afterCr) {
            afterCr = false;
            if (buf[in.pos] == '\n') {
                ++in.pos;
                continue;
            }
        }
        if (lineStart) {
            const std::size_t from = in.pos;
            in.pos = FTally != nullptr ? FastAsciiLines<true>(buf, in.pos, in.end, mode, afterCr)
                                       : FastAsciiLines<false>(buf, in.pos, in.end, mode, afterCr);
            if (in.pos != from)
                continue;
        }
        const unsigned char* p = buf + in.pos;
        const std::size_t avail = in.end - in.pos;
        std::size_t length;
        bool nonAscii;
        const bool found = zarn::ScanToLineEnd(p, avail, length, nonAscii);
        bool complete;
        if (found) {
            complete = true;
        } else if (!in.eof && (in.pos > 0 || in.RoomLeft())) {
            Fill(in);
            continue;
        } else {
            // The end of the input, or a line longer than the buffer: pass on what is here.
            complete = in.eof;
        }
        const bool ascii = !nonAscii;

        if (!ascii && mode == Mode::Undecided) {
            const std::size_t first = FindNonAscii(p, length);  // from pos, which a fill moves
            if (!in.seekable) {
                // Look a little further ahead of the first non-ASCII byte before deciding.
                while (!in.eof && in.end - (in.pos + first) < kPipeDecisionWindow && (in.pos > 0 || in.RoomLeft()))
                    Fill(in);
            }
            const std::size_t at = in.pos + first;
            mode = Decide(in.fd, in.seekable, in.base + static_cast<std::int64_t>(at), buf + at, in.end - at, in.eof);
            continue;
        }

        // How much of the buffer this line (with its line end) or piece takes.
        const std::size_t taken = found ? length + 1 : length;
        if (found && p[length] == '\r')
            afterCr = true;

        if (lineStart && complete && !ascii && FullWidthLine(p, length, mode)) {
            // The usual non-ASCII line, one of full-width digits, went out (or was counted) in one piece.
            ++FLine;
            ++FRows;
            in.pos += taken;
            continue;
        }
        if (FTally != nullptr) {
            // Counting only: a line's result is decided at its start, as for a row, and nothing is written.
            if (lineStart)
                CountAnswer(ResolveRow(p, length, ascii, mode, keyBuffer));
            lineStart = false;
            if (complete)
                endRow();
            in.pos += complete ? taken : length;
            continue;
        }
        if (lineStart) {
            Answers().Put(*FSink, ResolveRow(p, length, ascii, mode, keyBuffer));
            lineStart = false;
        }
        const std::size_t used = WriteText(p, length, ascii, mode, complete);
        if (complete) {
            endRow();
            in.pos += taken;
        } else {
            in.pos += used;
        }
    }
    // A last line whose end is the end of the input, passed on in pieces: it is a row like any other.
    if (!lineStart)
        endRow();
}

#ifdef ZARN_CLI_THREADS
namespace {

// Where the last line of a block ends: after its last LF, or after a CR known not to be followed by an
// LF (not its last byte); 0 when no line ends in it.
std::size_t AfterLastLineEnd(const unsigned char* s, std::size_t n)
{
    for (std::size_t i = n; i-- > 0;) {
        if (s[i] == '\n' || (s[i] == '\r' && i + 1 < n))
            return i + 1;
    }
    return 0;
}

}  // namespace

std::optional<LineProcessor::Mode> LineProcessor::DecideFileInParts(int fd, std::int64_t from, std::int64_t size,
                                                                    unsigned parts)
{
    // Parts begin at a character's first byte: a UTF-8 character only ever goes on with continuation
    // bytes (10xxxxxx), so the file is valid exactly when every part is.
    std::vector<std::int64_t> bounds{from};
    for (unsigned i = 1; i < parts; ++i) {
        std::int64_t at = std::max(bounds.back(), from + (size - from) / parts * i);
        unsigned char next[4];
        const long long got = ReadInputAt(fd, next, sizeof next, at);
        if (got < 0)
            return std::nullopt;
        int continuation = 0;
        while (continuation < got && (next[continuation] & 0xC0) == 0x80)
            ++continuation;
        if (continuation == 4)
            return Mode::Cp932;  // no character has four continuation bytes
        bounds.push_back(at + continuation);
    }
    bounds.push_back(std::max(bounds.back(), size));
    std::atomic<bool> stop{false};
    std::vector<std::optional<bool>> valid(parts);
    std::vector<std::thread> threads;
    const auto check = [&](unsigned part) {
        valid[part] = ValidUtf8Part(fd, bounds[part], bounds[part + 1], stop);
        if (valid[part] == false)
            stop = true;  // one invalid part decides
    };
    for (unsigned part = 1; part < parts; ++part)
        threads.emplace_back(check, part);
    check(0);
    for (std::thread& thread : threads)
        thread.join();
    if (std::find(valid.begin(), valid.end(), false) != valid.end())
        return Mode::Cp932;
    if (std::find(valid.begin(), valid.end(), std::nullopt) != valid.end())
        return std::nullopt;
    return Mode::Utf8;
}

bool LineProcessor::RunInBlocks(Source& in, Mode& mode)
{
    static_assert(BlockPipeline::kSlack >= kReadSlack, "a block is read past its end as the read buffer is");
    if (!in.seekable || in.utf16 || in.eof)
        return false;
    const std::int64_t size = RegularFileSize(in.fd);
    if (size - in.base - static_cast<std::int64_t>(in.pos) < FBlocks.fromFileBytes)
        return false;
    const unsigned workerCount = FBlocks.workers == Blocks::kOnePerProcessor
                                     ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u)
                                     : FBlocks.workers;
    if (workerCount < 2)
        return false;
    if (mode == Mode::Undecided) {
        // Blocks are read ahead of their turn: the file's encoding is settled before any of them.
        const std::optional<Mode> decided =
            DecideFileInParts(in.fd, in.base + static_cast<std::int64_t>(in.pos), size, workerCount);
        if (!decided)
            return false;
        mode = *decided;
    }

    // Every block is read from the file, from the first byte no line has taken yet.
    std::int64_t offset = in.base + static_cast<std::int64_t>(in.pos);
    if (!SeekInput(in.fd, offset))
        return false;

    std::vector<std::unique_ptr<LineProcessor>> workers;
    for (unsigned worker = 0; worker < workerCount; ++worker)
        workers.push_back(std::unique_ptr<LineProcessor>(new LineProcessor(*this)));
    const Mode blockMode = mode;
    // The rows of every block in the ring wait in memory until their turn: the blocks are small enough
    // that even rows of one-byte lines with the longest answer stay within kRowsInMemory together (a row
    // takes its answer and tab, a line end of two bytes, and at most three bytes per byte of its line).
    // A block's unfinished line must also fit the read buffer, should it be a long one.
    const std::size_t blocks = 2 * std::size_t{workerCount};
    const std::size_t rowBytesPerByte = (FTally != nullptr ? 0 : Answers().Longest()) + 2 + 3;
    const std::size_t capacity =
        std::clamp(std::min(FBlocks.blockBytes, kRowsInMemory / blocks / rowBytesPerByte), std::size_t{1}, FBufferSize);
    BlockPipeline pipeline(workerCount, blocks, capacity,
                           [&](unsigned worker, InputBlock& block) { workers[worker]->RunBlock(block, blockMode); });

    // The unfinished last line of the block before, to begin the next one with.
    const unsigned char* carry = nullptr;
    std::size_t carryLength = 0;
    bool eof = false;
    bool longLine = false;  // a block's worth of bytes without a line end: the line loop takes the rest
    for (;;) {
        if (!eof && !longLine && !pipeline.Full()) {
            InputBlock& block = pipeline.Free();
            unsigned char* const bytes = block.bytes.get();
            if (carryLength > 0)
                std::memmove(bytes, carry, carryLength);
            std::size_t filled = carryLength;
            while (filled < capacity && !eof) {
                const long long got = ReadInput(in.fd, bytes + filled, capacity - filled);
                if (got <= 0) {
                    eof = true;
                    if (got < 0)
                        in.readError = errno;
                } else {
                    filled += static_cast<std::size_t>(got);
                    offset += got;
                    Tick(static_cast<std::size_t>(got));
                }
            }
            const std::size_t cut = eof ? filled : AfterLastLineEnd(bytes, filled);
            carry = bytes + cut;
            carryLength = filled - cut;
            if (cut == 0) {
                longLine = !eof;
                continue;
            }
            block.length = cut;
            pipeline.Submit();
            continue;
        }
        if (pipeline.Pending() == 0)
            break;
        InputBlock& done = pipeline.Take();
        const std::string_view rows = done.rows.Bytes();
        FSink->WriteThrough(rows.data(), rows.size());
        if (done.replaced != 0) {
            if (FReplaced.count == 0) {
                FReplaced.firstInput = FInputName;
                FReplaced.firstLine = FLine + done.firstReplacedLine;
            }
            FReplaced.count += done.replaced;
        }
        FLine += done.lines;
        FRows += done.lines;
        done.rows.Clear();
        pipeline.Release();
    }
    for (const auto& worker : workers) {
        for (std::size_t answer = 0; answer < worker->FCounts.size(); ++answer)
            FCounts[answer] += worker->FCounts[answer];
    }
    if (!longLine) {
        in.pos = in.end = 0;
        in.eof = true;
        return true;
    }
    // The long line and the rest of the file go through the line loop, from where the reading stands.
    in.base = offset - static_cast<std::int64_t>(carryLength);
    if (carryLength > 0)
        std::memcpy(in.buf, carry, carryLength);
    in.pos = 0;
    in.end = carryLength;
    RunLines(in, mode);
    return true;
}

void LineProcessor::RunBlock(InputBlock& block, Mode mode)
{
    FSink = &block.rows;
    FLine = 0;
    FReplaced = {};
    Source in;
    in.buf = block.bytes.get();
    in.capacity = in.end = block.length;
    in.eof = true;
    RunLines(in, mode);
    block.lines = FLine;
    block.replaced = FReplaced.count;
    block.firstReplacedLine = FReplaced.firstLine;
}

#else

// Built without threads: every line goes through the line loop on the calling thread.
bool LineProcessor::RunInBlocks(Source&, Mode&)
{
    return false;
}

#endif

}  // namespace zarn::cli
