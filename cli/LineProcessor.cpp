#include "LineProcessor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "InputFile.h"
#include "LenientLine.h"
#include "LineSource.h"
#include "Transcode.h"
#include "ZarnLines.h"
#include "ZarnResolve.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace zarn::cli {
namespace {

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
      FOfferLenient(model.FOfferLenient),
      FOtherSet(model.FOtherSet),
      FSink(nullptr),  // each block brings its own
      FBufferSize(kMinBufferSize),
      FBuffer(new unsigned char[FBufferSize + kReadSlack])
{
    if (FTally != nullptr)
        FCounts.assign(FDict.AnswerCount(), 0);
}

LineProcessor::~LineProcessor() = default;

Cp932CharTables& LineProcessor::Tables()
{
    // One set of tables for every input of this processor: what the codec answered once stays true, and
    // filling a new set costs more than reading a short input.
    if (!FTables)
        FTables = std::make_unique<Cp932CharTables>();
    return *FTables;
}

void LineProcessor::NoteReplaced(std::uint64_t count)
{
    if (FReplaced.count == 0) {
        FReplaced.firstInput = FInputName;
        FReplaced.firstLine = FLine + 1;
    }
    FReplaced.count += count;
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

std::uint32_t LineProcessor::ResolveRow(const unsigned char* s, std::size_t n, bool ascii, Mode mode, char* keyBuffer)
{
    const bool utf8 = !ascii && mode == Mode::Utf8;
    const auto reduced = [&] {
        return utf8 ? ReduceLenientUtf8(s, n, Tables())
                    : zarn::ReduceLenient(std::string_view(reinterpret_cast<const char*>(s), n));
    };
    if (FReading == zarn::Reading::Lenient) {
        const zarn::ReducedNumber number = reduced();
        const std::uint32_t answer = FDict.ResolveIndex(number.view());
        if (answer == TZarnFlatTree::kAnswerEmpty && FOtherSet != nullptr)
            NoteOtherSet(number.view());
        return answer;
    }
    const std::string_view key =
        utf8 ? Utf8Key(s, n, keyBuffer, Tables()) : std::string_view(reinterpret_cast<const char*>(s), n);
    const std::uint32_t answer = FDict.ResolveIndex(key);
    if (answer == TZarnFlatTree::kAnswerEmpty && FOfferLenient)
        NoteLenient(FDict.ResolveIndex(reduced().view()));
    if (answer == TZarnFlatTree::kAnswerEmpty && FOtherSet != nullptr)
        NoteOtherSet(key);
    return answer;
}

std::size_t LineProcessor::WriteText(const unsigned char* s, std::size_t n, bool ascii, Mode mode, bool final)
{
    if (ascii || (mode == Mode::Cp932 && FOutput == Encoding::Cp932)) {
        FSink->Append(reinterpret_cast<const char*>(s), n);
        return n;
    }
    if (mode == Mode::Cp932)
        return Cp932ToUtf8(*FSink, Tables(), s, n, final);
    if (FOutput == Encoding::Utf8)
        return Utf8ToUtf8(*FSink, s, n, final);
    std::uint64_t replaced = 0;
    const std::size_t used = Utf8ToCp932(*FSink, Tables(), s, n, final, replaced);
    if (replaced != 0)
        NoteReplaced(replaced);
    return used;
}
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
    const std::size_t got = ReadMore(in.fd, buf + in.end, want, in.eof, in.readError);
    in.end += got;
    if (got > 0)
        Tick(got);
}

zarn::TextMark LineProcessor::UnmarkedUtf16AtStart(const Source& in)
{
    // UTF-16 without a mark shows itself by its zero bytes, by the rule every front end uses. The first
    // 4 KiB of a file decide; a pipe or a person typing never waits for it.
    std::array<char, zarn::kUnmarkedUtf16Sample> start{};
    const long long got = ReadInputAt(in.fd, start.data(), start.size(), in.base);
    if (got <= 0)
        return zarn::TextMark::None;
    return zarn::FindUnmarkedUtf16(std::string_view(start.data(), static_cast<std::size_t>(got)));
}

bool LineProcessor::TakeTextMark(Source& in, Mode& mode)
{
    // A byte-order mark is not part of the first line. A UTF-8 mark is only dropped: the bytes after it
    // still decide, so a file that is not UTF-8 after all is read as code page 932 like any other.
    while (!in.eof && in.end < 3)
        Fill(in);
    zarn::TextMark mark = zarn::FindTextMark(std::string_view(reinterpret_cast<const char*>(in.buf), in.end));
    if (mark == zarn::TextMark::Utf8 && FInput == Encoding::Cp932)
        mark = zarn::TextMark::None;  // bytes as named
    std::size_t markLength = zarn::TextMarkLength(mark);
    if (mark == zarn::TextMark::None && FInput == Encoding::Auto && in.seekable) {
        mark = UnmarkedUtf16AtStart(in);
        markLength = 0;
    }
    if (mark != zarn::TextMark::Utf16LE && mark != zarn::TextMark::Utf16BE) {
        in.pos = markLength;
        return true;
    }
    if (FInput != Encoding::Auto)
        return false;
    in.utf16 = std::make_unique<Utf16Reader>(mark == zarn::TextMark::Utf16BE);
    in.utf16->Prepend(in.buf + markLength, in.end - markLength);
    in.end = 0;
    in.eof = false;
    in.minRoom = Utf16Reader::kMinRoom;
    mode = Mode::Utf8;
    return true;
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
    in.terminal = !in.seekable && IsTerminal(fd);
    if (!TakeTextMark(in, mode))
        return kUtf16WithNamedEncoding;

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
    LineState line;
    for (;;) {
        if (in.pos == in.end) {
            if (in.eof)
                break;
            Fill(in);
            continue;
        }
        if (line.afterCr) {
            line.afterCr = false;
            if (in.buf[in.pos] == '\n') {
                ++in.pos;
                continue;
            }
        }
        if (line.start) {
            const std::size_t from = in.pos;
            in.pos = FTally != nullptr ? FastAsciiLines<true>(in.buf, in.pos, in.end, mode, line.afterCr)
                                       : FastAsciiLines<false>(in.buf, in.pos, in.end, mode, line.afterCr);
            if (in.pos != from)
                continue;
        }
        Piece piece;
        if (!NextPiece(in, piece)) {
            Fill(in);
            continue;
        }
        if (!piece.ascii && mode == Mode::Undecided) {
            mode = DecideAt(in, piece);
            continue;
        }
        TakePiece(in, mode, piece, line);
    }
    // A last line whose end is the end of the input, passed on in pieces: it is a row like any other.
    if (!line.start)
        EndRow(line);
}

bool LineProcessor::NextPiece(Source& in, Piece& piece)
{
    piece.p = in.buf + in.pos;
    bool nonAscii;
    piece.found = zarn::ScanToLineEnd(piece.p, in.end - in.pos, piece.length, nonAscii);
    if (piece.found) {
        piece.complete = true;
    } else if (!in.eof && (in.pos > 0 || in.RoomLeft())) {
        return false;
    } else {
        // The end of the input, or a line longer than the buffer: pass on what is here.
        piece.complete = in.eof;
    }
    piece.ascii = !nonAscii;
    return true;
}

LineProcessor::Mode LineProcessor::DecideAt(Source& in, const Piece& piece)
{
    const std::size_t first = FindNonAscii(piece.p, piece.length);  // from pos, which a fill moves
    if (!in.seekable && !in.terminal) {
        // Look a little further ahead of the first non-ASCII byte before deciding, as long as the pipe
        // keeps giving: a producer that pauses is answered on what it gave so far. On a terminal the line
        // typed decides at once.
        while (!in.eof && in.end - (in.pos + first) < kPipeDecisionWindow && (in.pos > 0 || in.RoomLeft()) &&
               WaitForInput(in.fd, kPipeQuietMilliseconds))
            Fill(in);
    }
    const std::size_t at = in.pos + first;
    return Decide(in.fd, in.seekable, in.base + static_cast<std::int64_t>(at), in.buf + at, in.end - at, in.eof);
}

void LineProcessor::EndRow(LineState& line)
{
    if (FTally == nullptr) {
        if (FCrlf)
            FSink->Put('\r');
        FSink->Put('\n');
    }
    ++FLine;
    ++FRows;
    line.start = true;
}

void LineProcessor::TakePiece(Source& in, Mode mode, const Piece& piece, LineState& line)
{
    const unsigned char* const p = piece.p;
    const std::size_t length = piece.length;
    // How much of the buffer this line (with its line end) or piece takes.
    const std::size_t taken = piece.found ? length + 1 : length;
    if (piece.found && p[length] == '\r')
        line.afterCr = true;

    if (line.start && piece.complete && !piece.ascii && FullWidthLine(p, length, mode)) {
        // The usual non-ASCII line, one of full-width digits, went out (or was counted) in one piece.
        ++FLine;
        ++FRows;
        in.pos += taken;
        return;
    }
    char keyBuffer[kLineCut + 2];
    if (FTally != nullptr) {
        // Counting only: a line's result is decided at its start, as for a row, and nothing is written.
        if (line.start)
            CountAnswer(ResolveRow(p, length, piece.ascii, mode, keyBuffer));
        line.start = false;
        if (piece.complete)
            EndRow(line);
        in.pos += piece.complete ? taken : length;
        return;
    }
    if (line.start) {
        Answers().Put(*FSink, ResolveRow(p, length, piece.ascii, mode, keyBuffer));
        line.start = false;
    }
    const std::size_t used = WriteText(p, length, piece.ascii, mode, piece.complete);
    if (piece.complete) {
        EndRow(line);
        in.pos += taken;
    } else {
        in.pos += used;
    }
}

}  // namespace zarn::cli
