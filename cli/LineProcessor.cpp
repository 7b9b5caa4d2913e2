#include "LineProcessor.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "InputFile.h"
#include "LenientLine.h"
#include "ZarnLines.h"
#include "ZarnResolve.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace zarn::cli {
namespace {

// Bytes past the end of the read buffer that may be read, never filled: a row copies a line with a
// fixed-size move that can reach past the last byte read.
constexpr std::size_t kReadSlack = 64;
// How much of a pipe is looked at, from its first non-ASCII byte, to tell UTF-8 from code page 932.
constexpr std::size_t kPipeDecisionWindow = 64 * 1024;
constexpr std::uint64_t kProgressAfterBytes = 32u << 20;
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

}  // namespace

LineProcessor::LineProcessor(const TZarnTreeArrayString& dict, Encoding input, Encoding output, bool crlf,
                             OutputSink& sink, std::size_t bufferSize)
    : FDict(dict),
      FInput(input),
      FOutput(output),
      FCrlf(crlf),
      FSink(sink),
      FBufferSize(std::max(bufferSize, kMinBufferSize)),
      FBuffer(new unsigned char[FBufferSize + kReadSlack])
{
    // Never filled, but read by fixed-size copies of a line near the end of the buffer.
    std::memset(FBuffer.get() + FBufferSize, 0, kReadSlack);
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

// The usual lines: whole ASCII lines one after another in [pos, end), each found with one block search,
// without the general step's bookkeeping. A row is written straight into the output buffer with
// fixed-size moves (its answer's bytes, then the line and what follows it in the read buffer, of which
// only the line counts); a counted line only adds to its answer's count. Stops before the first line that
// is not such a line or has no line end yet; returns where it stopped. afterCr as in Process.
template <bool Count>
std::size_t LineProcessor::FastAsciiLines(const unsigned char* buf, std::size_t pos, std::size_t end, bool& afterCr)
{
    constexpr std::size_t kBlock = AnswerTexts::kBlock;
    constexpr std::size_t kRowRoom = 2 * kBlock + 2;
    const AnswerTexts* const answers = Count ? nullptr : &Answers();
    // Both line ends are written as two bytes; an LF row counts only the first.
    const char lineEnd[2] = {FCrlf ? '\r' : '\n', '\n'};
    const std::size_t lineEndLength = FCrlf ? 2 : 1;
    char* out = Count ? nullptr : FSink.Cursor();
    const char* limit = Count ? nullptr : FSink.Limit();
    std::uint64_t lines = 0;
    const bool lenient = FReading == zarn::Reading::Lenient;
    while (pos < end) {
        const unsigned char* p = buf + pos;
        const std::size_t n = FindLineEndOrNonAscii(p, end - pos);
        if (n == end - pos || p[n] >= 0x80 || (!Count && n > kBlock))
            break;
        // The exact reading's walk inline: it is most of the work of a row.
        const std::uint32_t answer =
            lenient ? AsciiAnswer(p, n)
                    : FDict.ResolveAsciiIndex(std::string_view(reinterpret_cast<const char*>(p), n));
        if constexpr (Count) {
            CountAnswer(answer);
        } else {
            if (static_cast<std::size_t>(limit - out) < kRowRoom) {
                FSink.SetCursor(out);
                FSink.Flush();
                out = FSink.Cursor();
            }
            std::size_t written = 0;
            if (!answers->PutShort(out, written, answer))
                break;
            std::memcpy(out + written, p, kBlock);
            written += n;
            std::memcpy(out + written, lineEnd, 2);
            out += written + lineEndLength;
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
        FSink.SetCursor(out);
    FLine += lines;
    FRows += lines;
    return pos;
}

// A line of nothing but full-width digits, the one kind of non-ASCII line a list of numbers is full of:
// its key and its text in the other encoding follow from the digits alone.
bool LineProcessor::FullWidthLine(const unsigned char* p, std::size_t n, Mode mode)
{
    constexpr std::size_t kMaxDigits = 16;
    char digits[kMaxDigits];  // ASCII
    std::size_t count = 0;
    if (mode == Mode::Utf8) {
        if (n % 3 != 0 || n / 3 > kMaxDigits)
            return false;
        for (std::size_t i = 0; i < n; i += 3) {
            if (p[i] != kUtf8FullWidthDigit0 || p[i + 1] != kUtf8FullWidthDigit1 || p[i + 2] < kUtf8FullWidthZeroLast ||
                p[i + 2] > kUtf8FullWidthNineLast) {
                return false;
            }
            digits[count++] = static_cast<char>('0' + (p[i + 2] - kUtf8FullWidthZeroLast));
        }
    } else {
        if (n % 2 != 0 || n / 2 > kMaxDigits)
            return false;
        for (std::size_t i = 0; i < n; i += 2) {
            if (p[i] != kFullWidthDigitLead || p[i + 1] < kFullWidthZeroTrail || p[i + 1] > kFullWidthNineTrail) {
                return false;
            }
            digits[count++] = static_cast<char>('0' + (p[i + 1] - kFullWidthZeroTrail));
        }
    }
    if (count == 0)
        return false;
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
    Answers().Put(FSink, answer);
    const std::size_t width = FOutput == Encoding::Cp932 ? 2 : 3;
    char* out = FSink.Reserve(width * kMaxDigits + 2);
    for (std::size_t i = 0; i < count; ++i) {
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
    std::size_t written = width * count;
    out[written] = FCrlf ? '\r' : '\n';
    out[written + 1] = '\n';
    FSink.Commit(written + (FCrlf ? 2 : 1));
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
    const auto flush = [&](std::size_t upTo) { FSink.Append(reinterpret_cast<const char*>(s + run), upTo - run); };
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
        FSink.Append(kReplacementUtf8.data(), kReplacementUtf8.size());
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
        FSink.Append(reinterpret_cast<const char*>(s + i), run);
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
            FSink.Put('?');
            NoteReplaced();
            i += step == Utf8Step::Char ? length : 1;
        } else {
            char* out = FSink.Reserve(2);
            out[0] = static_cast<char>(bytes[0]);
            out[1] = static_cast<char>(bytes[1]);  // not counted when the form is one byte
            FSink.Commit(encoded);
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
        FSink.Append(reinterpret_cast<const char*>(s + i), run);
        i += run;
        if (i >= n)
            break;
        char32_t cp = 0;
        const std::size_t length = Tables()->Decode(s + i, n - i, final, cp);
        if (length == 0)
            return i;
        char* out = FSink.Reserve(4);
        FSink.Commit(PutUtf8(cp, out));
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
        FSink.Append(reinterpret_cast<const char*>(s), n);
        return n;
    }
    if (mode == Mode::Cp932)
        return Cp932ToUtf8(s, n, final);
    return FOutput == Encoding::Utf8 ? Utf8ToUtf8(s, n, final) : Utf8ToCp932(s, n, final);
}

LineProcessor::Mode LineProcessor::Decide(int fd, bool seekable, std::int64_t fileOffset, const unsigned char* window,
                                          std::size_t length, bool atEnd)
{
    Utf8Validator validator;
    if (seekable) {
        // A file can be read twice: the rest of it, from its first non-ASCII byte, decides.
        constexpr std::size_t kBlock = 256 * 1024;
        const std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);  // no need to clear it first
        for (;;) {
            const long long got = ReadInputAt(fd, block.get(), kBlock, fileOffset);
            if (got < 0)
                break;  // fall back to what is in memory
            if (got == 0)
                return validator.Finish() ? Mode::Utf8 : Mode::Cp932;
            if (!validator.Feed(block.get(), static_cast<std::size_t>(got)))
                return Mode::Cp932;
            fileOffset += got;
        }
        validator = Utf8Validator();
    }
    if (!validator.Feed(window, length))
        return Mode::Cp932;
    return !atEnd || validator.Finish() ? Mode::Utf8 : Mode::Cp932;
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

int LineProcessor::Process(int fd, const std::string& inputName)
{
    FInputName = inputName;
    FLine = 0;
    Mode mode = FInput == Encoding::Auto ? Mode::Undecided : FInput == Encoding::Utf8 ? Mode::Utf8 : Mode::Cp932;

    std::int64_t base = RegularFileOffset(fd);  // file offset of FBuffer[0], for a regular file
    const bool seekable = base >= 0;

    unsigned char* const buf = FBuffer.get();
    const std::size_t capacity = FBufferSize;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool eof = false;
    int readError = 0;
    std::unique_ptr<Utf16Reader> utf16;  // set for an input that is UTF-16
    std::size_t minRoom = 1;             // the least room a fill needs

    // Whether a fill can add to the buffer without moving what is in it.
    const auto roomLeft = [&] { return capacity - end >= minRoom; };
    const auto fill = [&] {
        if (pos > 0) {
            std::memmove(buf, buf + pos, end - pos);
            if (seekable)
                base += static_cast<std::int64_t>(pos);
            end -= pos;
            pos = 0;
        }
        if (!roomLeft())
            return;
        // A pipe or a terminal may make the next read wait: rows already resolved go out first, so a
        // person typing numbers, or a slow producer, sees each answer without waiting for the end.
        if (!seekable)
            FSink.Flush();
        if (utf16) {
            const std::size_t produced = utf16->Read(fd, buf + end, capacity - end, eof, readError);
            end += produced;
            Tick(produced);
            return;
        }
        // A pipe gives what it has, whatever is asked for: it is asked for all the room there is.
        const std::size_t want = seekable ? std::min(capacity - end, kFileReadSize) : capacity - end;
        const long long got = ReadInput(fd, buf + end, want);
        if (got == 0) {
            eof = true;
        } else if (got < 0) {
            readError = errno;
            eof = true;
        } else {
            end += static_cast<std::size_t>(got);
            Tick(static_cast<std::size_t>(got));
        }
    };

    // A byte-order mark is not part of the first line. A UTF-8 mark is only dropped: the bytes after it
    // still decide, so a file that is not UTF-8 after all is read as code page 932 like any other.
    while (!eof && end < 3)
        fill();
    zarn::TextMark mark = zarn::FindTextMark(std::string_view(reinterpret_cast<const char*>(buf), end));
    if (mark == zarn::TextMark::Utf8 && FInput == Encoding::Cp932)
        mark = zarn::TextMark::None;  // bytes as named
    if (mark == zarn::TextMark::Utf16LE || mark == zarn::TextMark::Utf16BE) {
        if (FInput != Encoding::Auto)
            return kUtf16WithNamedEncoding;
        utf16 = std::make_unique<Utf16Reader>(mark == zarn::TextMark::Utf16BE);
        utf16->Prepend(buf + 2, end - 2);
        end = 0;
        eof = false;
        minRoom = Utf16Reader::kMinRoom;
        mode = Mode::Utf8;
    } else {
        pos = zarn::TextMarkLength(mark);
    }

    if (FTally != nullptr)
        FCounts.assign(FDict.AnswerCount(), 0);
    bool lineStart = true;
    bool afterCr = false;  // the last line ended in a CR: an LF right after it belongs to that line end
    char keyBuffer[kLineCut + 2];
    const auto endRow = [&] {
        if (FTally == nullptr) {
            if (FCrlf)
                FSink.Put('\r');
            FSink.Put('\n');
        }
        ++FLine;
        ++FRows;
        lineStart = true;
    };
    for (;;) {
        if (pos == end) {
            if (eof)
                break;
            fill();
            continue;
        }
        if (afterCr) {
            afterCr = false;
            if (buf[pos] == '\n') {
                ++pos;
                continue;
            }
        }
        if (lineStart) {
            const std::size_t from = pos;
            pos = FTally != nullptr ? FastAsciiLines<true>(buf, pos, end, afterCr)
                                    : FastAsciiLines<false>(buf, pos, end, afterCr);
            if (pos != from)
                continue;
        }
        const unsigned char* p = buf + pos;
        const std::size_t avail = end - pos;
        std::size_t length;
        bool nonAscii;
        const bool found = zarn::ScanToLineEnd(p, avail, length, nonAscii);
        bool complete;
        if (found) {
            complete = true;
        } else if (!eof && (pos > 0 || roomLeft())) {
            fill();
            continue;
        } else {
            // The end of the input, or a line longer than the buffer: pass on what is here.
            complete = eof;
        }
        const bool ascii = !nonAscii;

        if (!ascii && mode == Mode::Undecided) {
            const std::size_t first = FindNonAscii(p, length);  // from pos, which a fill moves
            if (!seekable) {
                // Look a little further ahead of the first non-ASCII byte before deciding.
                while (!eof && end - (pos + first) < kPipeDecisionWindow && (pos > 0 || roomLeft()))
                    fill();
            }
            const std::size_t at = pos + first;
            mode = Decide(fd, seekable, base + static_cast<std::int64_t>(at), buf + at, end - at, eof);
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
            pos += taken;
            continue;
        }
        if (FTally != nullptr) {
            // Counting only: a line's result is decided at its start, as for a row, and nothing is written.
            if (lineStart)
                CountAnswer(ResolveRow(p, length, ascii, mode, keyBuffer));
            lineStart = false;
            if (complete)
                endRow();
            pos += complete ? taken : length;
            continue;
        }
        if (lineStart) {
            Answers().Put(FSink, ResolveRow(p, length, ascii, mode, keyBuffer));
            lineStart = false;
        }
        const std::size_t used = WriteText(p, length, ascii, mode, complete);
        if (complete) {
            endRow();
            pos += taken;
        } else {
            pos += used;
        }
    }
    // A last line whose end is the end of the input, passed on in pieces: it is a row like any other.
    if (!lineStart)
        endRow();
    if (FTally != nullptr) {
        for (std::uint32_t answer = 0; answer < FCounts.size(); ++answer) {
            if (FCounts[answer] != 0)
                FTally->Add(FDict.Answer(answer), FCounts[answer]);
        }
        FCounts.clear();
    }
    return readError;
}

}  // namespace zarn::cli
