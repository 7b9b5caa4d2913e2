/*
 * Appends to each record of a CSV or TSV input a field with the dictionary's answer for its phone
 * column, or only counts the answers when a tally is set. Process opens the path: ReadInput
 * settles the encodings and prepares the answers, TakeHeader finds the column, then RunInBlocks
 * or, when that declines, RunSerial goes through the records. Both feed whole records to Rows,
 * which scans, resolves and writes them. One Rows holds the totals for the input, and its record
 * and line counts must run on from the header through the blocks to any serial rest, because
 * messages are numbered from them.
 */
#include "CsvProcessor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "InputFile.h"
#include "LenientLine.h"
#include "Transcode.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

#ifdef ZARN_CLI_THREADS
#include <thread>

#include "BlockPipeline.h"
#endif

namespace zarn::cli {
namespace {

// The least a single Fill asks for, 131,072 bytes, and the starting size of the input buffer.
constexpr std::size_t kReadSize = std::size_t{128} << 10;
// At most about this much of rows made ahead of their turn (see RunInBlocks): blocks of 100-250 KiB
// for the usual results, large enough that handing them between the threads costs little.
constexpr std::size_t kRowsInMemory = std::size_t{24} << 20;

bool IsAscii(std::string_view text)
{
    // The cast matters where char is signed: a byte such as 0xE3 would be negative there and pass
    // as below 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text of the tool's own (UTF-8) in an input's encoding, to compare with its header or to write.
std::string InEncoding(const std::string& utf8, Encoding encoding)
{
    // Any encoding but Cp932, Auto included, leaves the text in UTF-8.
    return encoding == Encoding::Cp932 ? zarn::EncodeCp932(utf8).bytes : utf8;
}

}  // namespace

// One input while it is read. The bytes not yet handled are buf[pos, end); what lies past end is
// room for the next read, so buf.size() says nothing about how much was read.
struct CsvProcessor::Input {
    int fd = -1;
    bool seekable = false;
    bool terminal = false;
    // Together with pos it gives the file offset of the next record, base + pos, from which the
    // encoding is judged and the block reading starts. Fill has to move it whenever it moves the
    // bytes.
    std::int64_t base = -1;  // file offset of buf[0], for a regular file
    std::vector<unsigned char> buf;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool eof = false;
    int readError = 0;
    TextMode mode = TextMode::Undecided;
    Encoding output = Encoding::Utf8;
    // Indexed by the number ResolveIndex returns, so the order must be that of the dictionary's
    // answers.
    std::vector<std::string> answers;  // per answer: the delimiter and the result field, in output
};

// Makes the rows of whole records, on one thread: the records' bytes (in the output encoding), their
// results and line ends, or only their counts.
class CsvProcessor::Rows {
public:
    // The setting counts columns from 1 and the scanner from 0: --field 3 becomes field 2. Counts
    // are allotted only when counting; otherwise FCounts stays empty and must not be indexed.
    Rows(const TZarnFlatTree& dict, const Settings& settings, bool count)
        : FDict(dict), FSettings(settings), FCount(count), field(settings.columns.fieldNumber - 1)
    {
        if (count)
            FCounts.assign(dict.AnswerCount(), 0);
    }

    // Where rows go; needed only when rows are written, not when they are counted. A worker's Rows
    // gets a new sink for every block.
    OutputSink* sink = nullptr;
    TextMode mode = TextMode::Undecided;
    Encoding output = Encoding::Utf8;
    const std::vector<std::string>* answers = nullptr;

    // What was done since the counts were last taken.
    std::uint64_t records = 0;
    // Lines of the records already done. While a record is being handled it does not include that
    // record yet, so lines + 1 is the line the record starts on.
    std::uint64_t lines = 0;
    std::vector<std::uint64_t> malformed;  // record and line, in pairs, from these counts
    std::uint64_t replaced = 0;
    std::uint64_t firstReplacedLine = 0;  // 1-based, from these counts
    // Unlike the counts above, this is not reset between blocks; RunInBlocks adds it up once at
    // the end.
    std::uint64_t lenientWouldAdd = 0;
    std::vector<std::uint64_t>& Counts() { return FCounts; }

    void SetField(std::size_t index) { field = index; }

    // Rows for the records of s[0, n), as far as they are whole (atEnd: all of them); how many bytes
    // they took. A record with a quote still open after kMaxRecordBytes is malformed, as at the end.
    std::size_t Run(const unsigned char* s, std::size_t n, bool atEnd)
    {
        // A return value below n means the rest is the beginning of a record: the caller keeps
        // those bytes and offers them again with more behind them.
        std::size_t pos = 0;
        while (pos < n) {
            zarn::csv::RecordSpan span;
            zarn::csv::Scan scan = zarn::csv::ScanRecord(s + pos, n - pos, Delimiter(), atEnd, field, span);
            // The second scan pretends the input ends here, which tells the two kinds of long
            // record apart: an open quote comes back as Malformed, while a record that merely
            // lacks its line end comes back as Record and has to wait.
            if (scan == zarn::csv::Scan::NeedMore && n - pos >= zarn::csv::kMaxRecordBytes) {
                scan = zarn::csv::ScanRecord(s + pos, n - pos, Delimiter(), true, field, span);
                if (scan == zarn::csv::Scan::Record)
                    scan = zarn::csv::Scan::NeedMore;  // a long line without quotes: wait for its end
            }
            if (scan == zarn::csv::Scan::NeedMore)
                break;
            if (scan == zarn::csv::Scan::Malformed) {
                // Replaces the span by the stretch to give up on, so that scanning resumes after
                // it and one stray quote does not swallow the records that follow.
                zarn::csv::MalformedLength(s + pos, n - pos, span.openQuote, span);
                // Both numbers are 1-based and taken before the counters below advance, so they
                // name this record and the line it starts on.
                malformed.push_back(records + 1);
                malformed.push_back(lines + 1);
                if (!FCount) {
                    WriteBytes(s + pos, span.length + span.lineEndLength);
                }
            } else {
                Record(s + pos, span);
            }
            ++records;
            // A quoted field may hold line ends, so a record can cover several lines: with two
            // line ends inside, the count rises by 3.
            lines += 1 + span.lineEnds;
            pos += span.length + span.lineEndLength;
        }
        return pos;
    }

    // The header record: its bytes, the delimiter and the new column's name (in the output encoding).
    void Header(const unsigned char* s, const zarn::csv::RecordSpan& span, const std::string& columnName)
    {
        // The new column's name is converted to the output encoding, since it goes straight to the
        // sink; the record's own bytes are converted by WriteBytes.
        if (!FCount) {
            WriteBytes(s, span.length);
            const std::string name = zarn::csv::WrittenField(InEncoding(columnName, output), Delimiter());
            sink->Put(Delimiter());
            sink->Append(name.data(), name.size());
            sink->Append(reinterpret_cast<const char*>(s + span.length), span.lineEndLength);
        }
        ++records;
        lines += 1 + span.lineEnds;
    }

private:
    char Delimiter() const { return FSettings.columns.delimiter; }

    void Record(const unsigned char* s, const zarn::csv::RecordSpan& span)
    {
        // A record too short to have the phone column is answered like an empty field, so it still
        // gets a result field and the rows keep their width.
        const std::uint32_t answer = span.fieldFound
                                         ? Resolve(std::string_view(reinterpret_cast<const char*>(s + span.fieldBegin),
                                                                    span.fieldEnd - span.fieldBegin))
                                         : TZarnFlatTree::kAnswerEmpty;
        if (FCount) {
            ++FCounts[answer];
            return;
        }
        // The result goes between the record and its line end, which is copied from the input, so
        // a file with mixed line ends keeps them. The result already begins with the delimiter.
        WriteBytes(s, span.length);
        const std::string& result = (*answers)[answer];
        sink->Append(result.data(), result.size());
        sink->Append(reinterpret_cast<const char*>(s + span.length), span.lineEndLength);
    }

    std::uint32_t Resolve(std::string_view written)
    {
        std::string_view text = written;
        // A field that is not plain is unwrapped into FText, and text then points into that
        // buffer; it stays good only until the next such field. Plain fields are read where they
        // lie, without a copy.
        if (!zarn::csv::IsPlainField(written)) {
            FText = zarn::csv::FieldText(written);
            text = FText;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        // ASCII has the same bytes in UTF-8 and code page 932, so only UTF-8 text with other
        // characters needs converting, and a column of plain digits never touches the tables.
        const bool utf8 = mode == TextMode::Utf8 && !IsAscii(text);
        const auto lenient = [&] {
            const zarn::ReducedNumber number =
                utf8 ? ReduceLenientUtf8(p, text.size(), Tables()) : zarn::ReduceLenient(text);
            return FDict.ResolveIndex(number.view());
        };
        if (FSettings.reading == zarn::Reading::Lenient)
            return lenient();
        char key[kLineCut + 2];
        const std::uint32_t answer = FDict.ResolveIndex(utf8 ? Utf8Key(p, text.size(), key, Tables()) : text);
        // The lenient reading is tried here only to count what it would gain: the answer returned
        // stays the strict one. It runs just for fields the strict reading found empty, and counts
        // only where its index lies above kAnswerUnidentified.
        if (answer == TZarnFlatTree::kAnswerEmpty && FSettings.offerLenient &&
            lenient() > TZarnFlatTree::kAnswerUnidentified)
            ++lenientWouldAdd;
        return answer;
    }

    // Bytes of the input in the output encoding: as they are where the encodings agree.
    void WriteBytes(const unsigned char* s, std::size_t n)
    {
        const bool cp932In = mode == TextMode::Cp932;
        // Undecided input is copied unchanged, as is input whose encoding is the output's: the
        // comparison holds when both are code page 932 or neither is.
        if (mode == TextMode::Undecided || cp932In == (output == Encoding::Cp932)) {
            sink->Append(reinterpret_cast<const char*>(s), n);
        } else if (cp932In) {
            // The final argument is true in both conversions because the span is complete: a
            // character cut off at its end has no further bytes to wait for.
            Cp932ToUtf8(*sink, Tables(), s, n, true);
        } else {
            std::uint64_t count = 0;
            Utf8ToCp932(*sink, Tables(), s, n, true, count);
            // Relies on lines not yet including the current record, so the line noted is the one
            // the record starts on, even if the character stands on a later line of a quoted
            // field.
            if (count != 0 && replaced == 0)
                firstReplacedLine = lines + 1;
            replaced += count;
        }
    }

    Cp932CharTables& Tables()
    {
        // Made on first use, so an input that needs no conversion does not pay for them. Every
        // Rows has its own, which lets the workers fill theirs without a lock.
        if (!FTables)
            FTables = std::make_unique<Cp932CharTables>();
        return *FTables;
    }

    const TZarnFlatTree& FDict;
    const Settings& FSettings;
    const bool FCount;

public:
    std::size_t field;  // 0-based: the phone column
    std::vector<std::uint64_t> FCounts;
    std::unique_ptr<Cp932CharTables> FTables;
    std::string FText;
};

CsvProcessor::CsvProcessor(const TZarnTreeArrayString& dict, const Settings& settings, OutputSink& sink,
                           std::function<void(const std::string&)> complain)
    : FDict(dict), FSettings(settings), FSink(&sink), FComplain(std::move(complain))
{
    // The default; Workers turns it into an actual number of threads.
    FBlocks.workers = LineProcessor::Blocks::kOnePerProcessor;
}

CsvProcessor::~CsvProcessor() = default;

std::uint64_t CsvProcessor::LenientWouldAdd() const
{
    return FLenientWouldAdd;
}

void CsvProcessor::Fill(Input& in, std::size_t atLeast)
{
    // The bytes not yet handled move to the front, so pointers and spans into the buffer are void
    // after a Fill and the record has to be scanned again.
    if (in.pos > 0) {
        std::memmove(in.buf.data(), in.buf.data() + in.pos, in.end - in.pos);
        if (in.seekable)
            in.base += static_cast<std::int64_t>(in.pos);
        in.end -= in.pos;
        in.pos = 0;
    }
    // A long record is read in larger steps, so that it is scanned again only a few times.
    const std::size_t want = std::max({kReadSize, atLeast, in.end});
    // Because want is at least what is already held, the bytes double with each full read: 128 KiB
    // held become 256, then 512, instead of growing by a fixed step.
    if (in.buf.size() < in.end + want)
        in.buf.resize(in.end + want);
    if (!in.seekable)
        FSink->Flush();  // a slow producer sees the rows made so far
    in.end += ReadMore(in.fd, in.buf.data() + in.end, want, in.eof, in.readError);
}

bool CsvProcessor::ReadInput(Input& in)
{
    // The start of the input: the byte-order mark, and the encoding.
    while (!in.eof && in.end < 4)
        Fill(in, 0);
    // The loop above is needed because a pipe may deliver fewer than four bytes at a time. An
    // input shorter than that ends it through eof, and the mark is then looked for in what there
    // is.
    const std::string_view start(reinterpret_cast<const char*>(in.buf.data()), in.end);
    zarn::TextMark mark = zarn::FindTextMark(start);
    if (mark == zarn::TextMark::Utf16LE || mark == zarn::TextMark::Utf16BE) {
        FComplain(FInputName + " starts with a UTF-16 byte-order mark: the column mode reads UTF-8 or code "
                               "page 932 (Shift-JIS); save it as CSV or as CSV UTF-8");
        return false;
    }
    // With code page 932 named as the input encoding, the three bytes are not skipped but treated
    // as data of the first record.
    const bool utf8Mark = mark == zarn::TextMark::Utf8 && FSettings.input != Encoding::Cp932;
    in.pos = utf8Mark ? 3 : 0;
    if (FSettings.input != Encoding::Auto) {
        in.mode = FSettings.input == Encoding::Utf8 ? TextMode::Utf8 : TextMode::Cp932;
    } else if (in.seekable) {
        const std::int64_t from = in.base + static_cast<std::int64_t>(in.pos);
        std::optional<TextMode> decided;
#ifdef ZARN_CLI_THREADS
        // A large file is judged in parts by as many threads as will read its records.
        if (const unsigned parts = Workers(in); parts > 0)
            decided = DecideFileInParts(in.fd, from, RegularFileSize(in.fd), parts);
        else
#endif
            decided = DecideFile(in.fd, from);
        in.mode = decided.value_or(TextMode::Cp932);
    } else {
        // A pipe: its first window of bytes decides (a terminal: what was typed so far).
        while (!in.eof && !in.terminal && in.end - in.pos < kPipeDecisionWindow)
            Fill(in, 0);
        const unsigned char* const from = in.buf.data() + in.pos;
        const unsigned char* const to = in.buf.data() + in.end;
        // ASCII bytes decide nothing, so the judgement starts at the first other byte. If the
        // window has none, the mode stays Undecided.
        const unsigned char* const first = std::find_if(from, to, [](unsigned char b) { return b >= 0x80; });
        if (first != to)
            in.mode = Decide(in.fd, false, 0, first, static_cast<std::size_t>(to - first), in.eof);
    }
    // Without a named output encoding the input's is kept: code page 932 stays so, while UTF-8 and
    // Undecided give UTF-8.
    in.output = FSettings.output.value_or(in.mode == TextMode::Cp932 ? Encoding::Cp932 : Encoding::Utf8);
    if (utf8Mark && in.output == Encoding::Utf8 && FTally == nullptr)
        FSink->Append("\xEF\xBB\xBF", 3);  // kept: spreadsheets take the file for UTF-8 by it

    const char delimiter = FSettings.columns.delimiter;
    in.answers.clear();
    // Converted and quoted once per input rather than per record, after the output encoding is
    // known. The dictionary holds the answers in code page 932, so only UTF-8 output needs
    // decoding.
    for (std::uint32_t i = 0; i < FDict.AnswerCount(); ++i) {
        const std::string_view cp932 = FDict.Answer(i);
        const std::string text = in.output == Encoding::Cp932 ? std::string(cp932) : zarn::DecodeCp932(cp932);
        in.answers.push_back(delimiter + zarn::csv::WrittenField(text, delimiter));
    }
    return true;
}

// Must run before RunInBlocks, which copies the field index to the workers and starts reading at
// in.pos, just after the header.
bool CsvProcessor::TakeHeader(Input& in, Rows& rows)
{
    for (;;) {
        zarn::csv::RecordSpan span;
        const zarn::csv::Scan scan = zarn::csv::ScanRecord(in.buf.data() + in.pos, in.end - in.pos,
                                                           FSettings.columns.delimiter, in.eof, 0, span);
        // Reads on until the header is whole, scanning it anew each time. Once kMaxRecordBytes are
        // held without an end, the wait is over and the header is refused below.
        if (scan == zarn::csv::Scan::NeedMore && in.end - in.pos < zarn::csv::kMaxRecordBytes) {
            Fill(in, 0);
            continue;
        }
        if (scan != zarn::csv::Scan::Record) {
            FComplain(FInputName + ": the header (record 1, line 1) has a quote that does not close");
            return false;
        }
        const std::string_view record(reinterpret_cast<const char*>(in.buf.data() + in.pos), span.length);
        const std::string& name = FSettings.columns.fieldName;
        if (!name.empty()) {
            const std::vector<std::string> fields = zarn::csv::RecordFields(record, FSettings.columns.delimiter);
            // The name is put in the input's encoding, not the output's, because it is compared
            // with the bytes as read. The match is exact, and of two columns with the same name
            // the first is taken.
            const std::string wanted = InEncoding(name, in.mode == TextMode::Cp932 ? Encoding::Cp932 : Encoding::Utf8);
            const auto found = std::find(fields.begin(), fields.end(), wanted);
            if (found == fields.end()) {
                FComplain(FInputName + ": no column named '" + name + "' in the header");
                return false;
            }
            rows.SetField(static_cast<std::size_t>(found - fields.begin()));
        }
        rows.Header(in.buf.data() + in.pos, span, FSettings.columns.columnName);
        in.pos += span.length + span.lineEndLength;
        return true;
    }
}

void CsvProcessor::SayMalformed(std::uint64_t record, std::uint64_t line)
{
    // Makes Process return false at the end, although the remaining records are still handled.
    FMalformed = true;
    FComplain(FInputName + ": record " + std::to_string(record) + " (line " + std::to_string(line) +
              ") has a quote that does not close: its line is written as it is, without a result");
}

// The bases are the records and lines that came before the Rows' own counts began: record 5 of a
// block with 1,000 records before it is record 1,005. Clearing the list keeps a message from being
// given twice.
void CsvProcessor::SayMalformedOf(Rows& rows, std::uint64_t recordBase, std::uint64_t lineBase)
{
    for (std::size_t i = 0; i + 1 < rows.malformed.size(); i += 2)
        SayMalformed(recordBase + rows.malformed[i], lineBase + rows.malformed[i + 1]);
    rows.malformed.clear();
}

void CsvProcessor::RunSerial(Input& in, Rows& rows)
{
    for (;;) {
        in.pos += rows.Run(in.buf.data() + in.pos, in.end - in.pos, in.eof);
        // The bases are 0 because these counts already run from the start of the input, blocks
        // handled earlier included.
        SayMalformedOf(rows, 0, 0);
        // At eof Run takes everything, an unfinished last record too, so both conditions are met
        // after the last pass.
        if (in.eof && in.pos == in.end)
            return;
        Fill(in, 0);
    }
}

bool CsvProcessor::Process(int fd, const std::string& inputName)
{
    FInputName = inputName;
    FMalformed = false;
    Input in;
    in.fd = fd;
    // The reading starts where the descriptor stands, which need not be the start of the file. A
    // negative value marks a pipe or terminal, which cannot be read in blocks.
    in.base = RegularFileOffset(fd);
    in.seekable = in.base >= 0;
    in.terminal = !in.seekable && IsTerminal(fd);
    in.buf.resize(kReadSize);
    if (!ReadInput(in))
        return false;

    Rows rows(FDict, FSettings, FTally != nullptr);
    rows.sink = FSink;
    rows.mode = in.mode;
    rows.output = in.output;
    rows.answers = &in.answers;
    bool ok = true;
    // An empty input, or one of a UTF-8 mark alone, has no header to take and is not an error:
    // after ReadInput it is at eof with pos equal to end.
    if (FSettings.columns.header && (in.pos < in.end || !in.eof))
        ok = TakeHeader(in, rows);
    if (ok && !RunInBlocks(in, rows))
        RunSerial(in, rows);
    if (FTally != nullptr) {
        const std::vector<std::uint64_t>& counts = rows.Counts();
        for (std::uint32_t answer = 0; answer < counts.size(); ++answer) {
            if (counts[answer] != 0)
                FTally->Add(FDict.Answer(answer), counts[answer]);
        }
    }
    FLenientWouldAdd += rows.lenientWouldAdd;
    if (rows.replaced != 0) {
        // The place of the first replacement is kept across inputs, so it is set only while the
        // total is still zero, before this input's count is added.
        if (FReplaced.count == 0) {
            FReplaced.firstInput = FInputName;
            FReplaced.firstLine = rows.firstReplacedLine;
        }
        FReplaced.count += rows.replaced;
    }
    // Comes last, so the rows and counts from the bytes read before the error are kept even though
    // the result is false.
    if (in.readError != 0) {
        FComplain("error reading " + FInputName + ": " + std::strerror(in.readError));
        return false;
    }
    return ok && !FMalformed;
}

#ifdef ZARN_CLI_THREADS
unsigned CsvProcessor::Workers(const Input& in) const
{
    if (!in.seekable)
        return 0;
    const std::int64_t size = RegularFileSize(in.fd);
    // Only what is left after the current position counts: below FBlocks.fromFileBytes, starting
    // threads is not worth while.
    if (size - in.base - static_cast<std::int64_t>(in.pos) < FBlocks.fromFileBytes)
        return 0;
    // hardware_concurrency may return 0 when the number is not known; the clamp makes that 1, and
    // 16 processors make 4. A single worker then becomes 0, which means reading on the calling
    // thread.
    const unsigned workers = FBlocks.workers == LineProcessor::Blocks::kOnePerProcessor
                                 ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u)
                                 : FBlocks.workers;
    return workers < 2 ? 0 : workers;
}

bool CsvProcessor::RunInBlocks(Input& in, Rows& rows)
{
    // At eof the whole rest is already in the buffer, so there is nothing to gain from blocks.
    const unsigned workerCount = in.eof ? 0 : Workers(in);
    if (workerCount == 0)
        return false;
    // The descriptor stands past the bytes Fill has buffered, so it is set back to the first byte
    // not yet handled and those bytes are read again. If that fails, the buffer is untouched and
    // RunSerial can go on from it.
    std::int64_t offset = in.base + static_cast<std::int64_t>(in.pos);
    if (!SeekInput(in.fd, offset))
        return false;
    const char delimiter = FSettings.columns.delimiter;

    std::vector<std::unique_ptr<Rows>> workers;
    for (unsigned worker = 0; worker < workerCount; ++worker) {
        auto made = std::make_unique<Rows>(FDict, FSettings, FTally != nullptr);
        made->mode = rows.mode;
        made->output = rows.output;
        made->answers = rows.answers;
        made->SetField(rows.field);
        workers.push_back(std::move(made));
    }
    // The rows of every block in the ring wait in memory until their turn: even the rows of records of
    // one byte and a line end, each with the longest result (its delimiter and quotes included), from
    // input that grows threefold in UTF-8, stay within kRowsInMemory together. Records that get no
    // result grow at most twofold (a delimiter each).
    std::size_t longest = 0;
    for (const std::string& answer : *rows.answers)
        longest = std::max(longest, answer.size());
    const std::size_t blocks = 2 * std::size_t{workerCount};
    // Output bytes per input byte at worst, for records of two bytes, rounded up. With a longest
    // result of 29 bytes it is (3 + 29 + 1 + 1) / 2 = 17; with four workers and so 8 blocks, 24
    // MiB / 8 / 17 allows about 180 KiB a block.
    const std::size_t growth = std::max<std::size_t>(2, (3 + longest + 1 + 1) / 2);
    const std::size_t capacity =
        std::max<std::size_t>(1, std::min(FBlocks.blockBytes * 8, kRowsInMemory / blocks / growth));

    const auto work = [&](unsigned worker, InputBlock& block) {
        Rows& made = *workers[worker];
        made.sink = &block.rows;
        // Counted from zero for each block, since a worker does not know how many records the
        // blocks before it hold. The answer counts and lenientWouldAdd need no position and go on
        // adding up across blocks.
        made.records = made.lines = made.replaced = made.firstReplacedLine = 0;
        // atEnd is true because a block is cut after a record's end, or at the end of the file, so
        // nothing in it waits for more bytes.
        made.Run(block.bytes.get(), block.length, true);
        block.records = made.records;
        block.lines = made.lines;
        block.malformed.swap(made.malformed);
        made.malformed.clear();
        block.replaced = made.replaced;
        block.firstReplacedLine = made.firstReplacedLine;
    };
    // The start of a record whose end was not in the last block filled. It points into that block,
    // so it must be copied to the front of the next one before that block is filled again.
    const unsigned char* carry = nullptr;
    std::size_t carryLength = 0;
    bool eof = false;
    bool longRecord = false;
    {
        BlockPipeline pipeline(workerCount, blocks, capacity, work);
        for (;;) {
            // Filling goes before writing while a block is free, which keeps the workers busy;
            // otherwise a finished block is taken and written, which makes room. This thread alone
            // reads the file and writes the output.
            if (!eof && !longRecord && !pipeline.Full()) {
                InputBlock& block = pipeline.Free();
                unsigned char* const bytes = block.bytes.get();
                if (carryLength > 0)
                    std::memmove(bytes, carry, carryLength);
                std::size_t filled = carryLength;
                while (filled < capacity && !eof) {
                    const long long got = zarn::cli::ReadInput(in.fd, bytes + filled, capacity - filled);
                    if (got <= 0) {
                        // An error ends the reading like the end of the file: the rows so far are
                        // still written, and Process reports the error afterwards from the saved
                        // errno.
                        eof = true;
                        if (got < 0)
                            in.readError = errno;
                    } else {
                        filled += static_cast<std::size_t>(got);
                        offset += got;
                    }
                }
                // The block begins at a record's start, as the search for the last record end
                // needs to tell quoted line ends from real ones. At the end of the file all is
                // taken, even a last record without a line end.
                const std::size_t cut = eof ? filled : zarn::csv::AfterLastRecordEnd(bytes, filled, delimiter);
                carry = bytes + cut;
                carryLength = filled - cut;
                // Before the end of the file this means a full block without one record end. No
                // more blocks are filled then, but those pending are still written first, so the
                // order holds.
                if (cut == 0) {
                    longRecord = !eof;
                } else {
                    block.length = cut;
                    pipeline.Submit();
                }
                continue;
            }
            if (pipeline.Pending() == 0)
                break;
            InputBlock& done = pipeline.Take();
            const std::string_view made = done.rows.Bytes();
            FSink->WriteThrough(made.data(), made.size());
            done.rows.Clear();
            for (std::size_t i = 0; i + 1 < done.malformed.size(); i += 2)
                SayMalformed(rows.records + done.malformed[i], rows.lines + done.malformed[i + 1]);
            done.malformed.clear();
            if (done.replaced != 0 && rows.replaced == 0)
                rows.firstReplacedLine = rows.lines + done.firstReplacedLine;
            rows.replaced += done.replaced;
            rows.records += done.records;
            rows.lines += done.lines;
            pipeline.Release();
        }
        if (longRecord) {
            // The long record and the rest of the file are read on this thread, from where the reading
            // stands; the carry is copied out before the blocks go.
            in.buf.assign(carry, carry + carryLength);
            // Only gives the buffer room; in.end, set below to the carry's length, says how much
            // of it is real.
            in.buf.resize(std::max(in.buf.size(), kReadSize));
        }
    }
    // No block is pending any more, so the workers' totals are final and can be read here without
    // a lock.
    for (const auto& worker : workers) {
        if (FTally != nullptr) {
            for (std::size_t answer = 0; answer < worker->Counts().size(); ++answer)
                rows.Counts()[answer] += worker->Counts()[answer];
        }
        rows.lenientWouldAdd += worker->lenientWouldAdd;
    }
    if (!longRecord) {
        // Marks the input as used up, since the bytes still in the buffer were read again through
        // the blocks.
        in.pos = in.end = 0;
        in.eof = true;
        return true;
    }
    // The descriptor stands at offset and the carry was read just before it, so buf[0] lies that
    // much earlier: offset 1,000,000 with a carry of 200,000 gives 800,000. The next Fill then
    // reads on without a seek.
    in.base = offset - static_cast<std::int64_t>(carryLength);
    in.pos = 0;
    in.end = carryLength;
    in.eof = false;
    RunSerial(in, rows);
    return true;
}
#else
// Built without threads: every record is read on the calling thread.
bool CsvProcessor::RunInBlocks(Input&, Rows&)
{
    return false;
}
#endif

}  // namespace zarn::cli
