// The streaming heart of zarn_tel_cli: reads an input in large blocks, splits it into lines, resolves
// each line and writes "result TAB line" rows, in constant memory whatever the size of the input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AnswerTexts.h"
#include "CliOptions.h"
#include "EncodingDecision.h"
#include "OutputSink.h"
#include "ZarnCharTables.h"
#include "ZarnFlatTree.h"
#include "ZarnLenient.h"
#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnTextCodec.h"

namespace zarn::cli {

struct InputBlock;

// Characters written as '?' because the cp932 output has no form for them (or they were no valid
// UTF-8 to begin with).
struct ReplacementReport {
    std::uint64_t count = 0;
    std::string firstInput;
    std::uint64_t firstLine = 0;
};

// Process's result for an input that starts with a UTF-16 byte-order mark while the input encoding was
// named (utf-8 or cp932): none of it is read, as neither reading of it would give its text.
inline constexpr int kUtf16WithNamedEncoding = -1;

class LineProcessor {
public:
    static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 20;
    // Enough for the part of a line that decides its result (kLineCut code page 932 bytes, from up to
    // four UTF-8 bytes each) to come in one piece.
    static constexpr std::size_t kMinBufferSize = 4 * kLineCut + 8;

    // bufferSize (at least kMinBufferSize) is the size of the read buffer: lines longer than it are
    // passed on in pieces, and a pipe's encoding is decided on at most that much.
    LineProcessor(const TZarnTreeArrayString& dict, Encoding input, Encoding output, bool crlf, OutputSink& sink,
                  std::size_t bufferSize = kDefaultBufferSize);
    ~LineProcessor();

    // How a large regular file is worked on by several threads at once: in blocks of whole lines, each
    // made into rows by one worker, the rows written in input order. The rows are the same either way.
    struct Blocks {
        static constexpr unsigned kOnePerProcessor = 0;      // as many as there are processors, up to four
        unsigned workers = 1;                                // 1: the calling thread reads every line itself
        std::size_t blockBytes = std::size_t{128} << 10;     // less where the rows could take too much memory
        std::int64_t fromFileBytes = std::int64_t{8} << 20;  // smaller files are not worth the threads
    };
    // Defaults to kOnePerProcessor (where threads are built in).
    void SetBlocks(const Blocks& blocks) { FBlocks = blocks; }

    // Reads fd to its end and writes one row per line: CR LF, LF and a lone CR each end a line
    // (ZarnLines.h); the last line ends with its input, whether or not a line end follows it. A read
    // failure ends this input (the line read so far still becomes a row) and its errno is returned; 0
    // when the whole input was read, kUtf16WithNamedEncoding when it was refused. Output failures throw
    // OutputError.
    int Process(int fd, const std::string& inputName);

    // Progress on standard error, for a terminal: a line count, refreshed now and then on large inputs.
    void ShowProgress(bool on) { FProgress = on; }
    // Clears the progress line if one was written.
    void EndProgress();

    // How lines are read: exactly (the default) or leniently (ZarnLenient.h). A line's result is decided
    // by its start: a whole line, or the first buffer's worth of a longer one.
    void SetReading(zarn::Reading reading) { FReading = reading; }
    // With a tally, every line's result is counted there instead of written as a row (null: rows).
    void CountInto(zarn::CarrierTally* tally) { FTally = tally; }
    // While reading exactly: also counts the lines that get no result but would get a carrier read
    // leniently (LenientWouldAdd), to offer --lenient. Only such lines are read a second way.
    void OfferLenient(bool on) { FOfferLenient = on; }
    std::uint64_t LenientWouldAdd() const { return FLenientWouldAdd; }
    // Also counts the lines that get no result but would get a carrier from another data set's
    // dictionary (OtherSetWouldAdd), read the same way, to offer --data-set; null: not counted. The
    // dictionary must outlive the processor and its copies.
    void OfferOtherSet(const TZarnFlatTree* other) { FOtherSet = other; }
    std::uint64_t OtherSetWouldAdd() const { return FOtherSetWouldAdd; }

    const ReplacementReport& Replaced() const { return FReplaced; }
    std::uint64_t Rows() const { return FRows; }

private:
    using Mode = TextMode;
    struct Source;
    // Where the line loop stands: at the start of a line, and whether the last line ended in a CR (an LF
    // right after it belongs to that line end).
    struct LineState {
        bool start = true;
        bool afterCr = false;
    };
    // What the line loop found at its position: a line (with found, its line end after length bytes), or
    // a piece of one that the buffer cannot hold whole; complete when the line ends with it.
    struct Piece {
        const unsigned char* p;
        std::size_t length;
        bool found;
        bool complete;
        bool ascii;
    };
    // The reading side of the block runner: where the file is read next, and the unfinished last line of
    // the block before, to begin the next one with.
    struct BlockFeed {
        std::int64_t offset = 0;
        const unsigned char* carry = nullptr;
        std::size_t carryLength = 0;
        bool eof = false;
        bool longLine = false;  // a block's worth of bytes without a line end: the line loop takes the rest
    };

    // A processor for one worker thread, taking its settings and dictionary from model.
    explicit LineProcessor(const LineProcessor& model);

    // Reads in.fd's rest into in's buffer, as far as it has room.
    void Fill(Source& in);
    // Reads the byte-order mark at the start of in: drops it, or sets in up to read UTF-16 (mode UTF-8).
    // false when the input must be refused (UTF-16 under a named encoding).
    // A file's start read as UTF-16 without a byte-order mark (its zero bytes), or None.
    static zarn::TextMark UnmarkedUtf16AtStart(const Source& in);
    bool TakeTextMark(Source& in, Mode& mode);
    // The line loop: rows for every line of in, to its end.
    void RunLines(Source& in, Mode& mode);
    // The next line or piece at in.pos; false when the buffer must be filled first.
    bool NextPiece(Source& in, Piece& piece);
    // Decides the encoding at the first non-ASCII byte of piece (auto reading).
    Mode DecideAt(Source& in, const Piece& piece);
    // Rows (or counts) for piece, moving in.pos past what was used.
    void TakePiece(Source& in, Mode mode, const Piece& piece, LineState& line);
    // Ends the current row: its line end (unless counting) and the line counts.
    void EndRow(LineState& line);
    // The rest of a large regular file, in blocks worked on by several threads; false (nothing read) when
    // the file is not worth it. Lines too long for a block are left to the line loop.
    bool RunInBlocks(Source& in, Mode& mode);
    // How many workers the rest of in is worth (0: none, the line loop reads it); settles mode first.
    unsigned BlockWorkers(Source& in, Mode& mode);
    // The most bytes of rows one byte of input can make (0 when counting).
    std::size_t RowBytesPerInputByte();
    // Bytes of input per block, so that the rows of every block in the ring fit in memory.
    std::size_t BlockCapacity(unsigned workers, std::size_t rowBytesPerByte);
    // Fills block from the file; false when it holds no whole line (at the end, or a long line).
    bool FillBlock(Source& in, BlockFeed& feed, InputBlock& block, std::size_t capacity);
    // Writes the rows of a block whose turn it is, and takes over its counts.
    void TakeBlockRows(InputBlock& done);
    // Rows for a block of whole lines, into the block (a worker thread's part).
    void RunBlock(InputBlock& block, Mode mode);

    const AnswerTexts& Answers();
    // The tables for characters outside ASCII, made for the first that needs them and kept by this
    // processor: an object of the processor's own, so that no thread leaves one behind when it ends.
    Cp932CharTables& Tables();
    // The answer for a whole ASCII line, read as FReading says.
    std::uint32_t AsciiAnswer(const unsigned char* p, std::size_t n) const;
    // Whole ASCII lines one after another, as rows or counted; see the definition.
    template <bool Count>
    std::size_t FastAsciiLines(const unsigned char* buf, std::size_t pos, std::size_t end, Mode mode, bool& afterCr);
    // A whole line of full-width digits, as a row or counted, when it is one; false (nothing done) otherwise.
    bool FullWidthLine(const unsigned char* p, std::size_t n, Mode mode);
    // The answer of a line of count ASCII digits that were full-width digits.
    std::uint32_t FullWidthAnswer(const char* digits, std::size_t count) const;
    // Counts one line's answer (for a tally).
    void CountAnswer(std::uint32_t answer) { ++FCounts[answer]; }
    // A line without a result had this answer in the lenient reading (OfferLenient).
    void NoteLenient(std::uint32_t lenientAnswer)
    {
        FLenientWouldAdd += lenientAnswer > TZarnFlatTree::kAnswerUnidentified ? 1 : 0;
    }
    // A line without a result has this key (ASCII digits, or the line's code page 932 bytes) in the
    // reading in use: counted when the other data set gives it a carrier (OfferOtherSet).
    void NoteOtherSet(std::string_view key)
    {
        FOtherSetWouldAdd += FOtherSet->ResolveIndex(key) > TZarnFlatTree::kAnswerUnidentified ? 1 : 0;
    }
    // The answer of a line from its start (a whole line, or the first piece of a longer one), read as
    // FReading says.
    std::uint32_t ResolveRow(const unsigned char* s, std::size_t n, bool ascii, Mode mode, char* keyBuffer);
    std::size_t WriteText(const unsigned char* s, std::size_t n, bool ascii, Mode mode, bool final);
    // count characters of the current line were written as '?'.
    void NoteReplaced(std::uint64_t count);
    void Tick(std::size_t bytes);

    const TZarnFlatTree FDict;  // the dictionary flattened once for this processor
    const Encoding FInput;
    const Encoding FOutput;
    const bool FCrlf;  // rows end in CR LF rather than LF
    zarn::Reading FReading = zarn::Reading::Exact;
    zarn::CarrierTally* FTally = nullptr;
    bool FOfferLenient = false;
    std::uint64_t FLenientWouldAdd = 0;        // see OfferLenient
    const TZarnFlatTree* FOtherSet = nullptr;  // see OfferOtherSet
    std::uint64_t FOtherSetWouldAdd = 0;
    std::vector<std::uint64_t> FCounts;  // lines per answer, handed to FTally at the end of each input
    OutputSink* FSink;                   // where rows go: the tool's output, or a block's rows made ahead of their turn
    std::unique_ptr<Cp932CharTables> FTables;  // see Tables()
    std::optional<AnswerTexts> FAnswers;       // made for the first row: an empty input converts nothing
    const std::size_t FBufferSize;
    std::unique_ptr<unsigned char[]> FBuffer;

    std::string FInputName;
    std::uint64_t FLine = 0;  // lines of the current input finished so far
    std::uint64_t FRows = 0;
    ReplacementReport FReplaced;

    Blocks FBlocks;

    bool FProgress = false;
    bool FProgressShown = false;
    std::uint64_t FBytesRead = 0;
    std::int64_t FLastProgressNs = 0;
};

}  // namespace zarn::cli
