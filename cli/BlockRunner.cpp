// The block runner: the rest of a large regular file in blocks of whole lines, each made into rows by one
// of several workers, the rows written in input order (BlockPipeline). The rows are those the line loop
// would write.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LineProcessor.h"
#include "LineSource.h"

#ifdef ZARN_CLI_THREADS
#include <bit>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

#include "BlockPipeline.h"
#include "InputFile.h"
#endif

namespace zarn::cli {

#ifdef ZARN_CLI_THREADS
namespace {

// At most this much of rows made ahead of their turn, whatever the lines and answers (see BlockCapacity).
constexpr std::size_t kRowsInMemory = std::size_t{12} << 20;
// Room in a block's rows past the most its lines can make: a row is written with fixed-size moves that
// want room for a whole answer and line, and a last line without a line end makes more than its bytes.
constexpr std::size_t kRowsSlack = 4096;

// The processors this process may run on: those of its affinity (`taskset`, `start /affinity`), which
// can be far fewer than the machine has. More workers than processors only take turns on them.
unsigned UsableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#elif defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
#endif
    // A machine of more processors than the set can name, or no affinity to ask: all of them.
    return std::thread::hardware_concurrency();
}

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

unsigned LineProcessor::BlockWorkers(Source& in, Mode& mode)
{
    if (!in.seekable || in.utf16 || in.eof)
        return 0;
    const std::int64_t size = RegularFileSize(in.fd);
    if (size - in.base - static_cast<std::int64_t>(in.pos) < FBlocks.fromFileBytes)
        return 0;
    const unsigned workers =
        FBlocks.workers == Blocks::kOnePerProcessor ? std::clamp(UsableProcessors(), 1u, 4u) : FBlocks.workers;
    if (workers < 2)
        return 0;
    if (mode == Mode::Undecided) {
        // Blocks are read ahead of their turn: the file's encoding is settled before any of them.
        const std::optional<Mode> decided =
            DecideFileInParts(in.fd, in.base + static_cast<std::int64_t>(in.pos), size, workers);
        if (!decided)
            return 0;
        mode = *decided;
    }
    return workers;
}

std::size_t LineProcessor::RowBytesPerInputByte()
{
    if (FTally != nullptr)
        return 0;
    // A row takes its answer with the tab, its line end, and at most three bytes per byte of its line;
    // its line takes that many bytes and at least one more for its line end. An empty line gets the
    // answer of an empty key; any other line is at least two bytes, so its row makes at most half of
    // the longest answer, three bytes and a line end per byte of input.
    const std::size_t lineEnd = FCrlf ? 2 : 1;
    const std::size_t empty = Answers().Length(FDict.ResolveIndex({})) + lineEnd;
    const std::size_t other = (Answers().Longest() + 3 + lineEnd + 1) / 2;
    return std::max(empty, other);
}

std::size_t LineProcessor::BlockCapacity(unsigned workers, std::size_t rowBytesPerByte)
{
    // The rows of every block in the ring wait in memory until their turn: the blocks are small enough
    // that even the rows of the lines that make the most of each byte stay within kRowsInMemory together.
    // A block's unfinished line must also fit the read buffer, should it be a long one.
    const std::size_t blocks = 2 * std::size_t{workers};
    return std::clamp(std::min(FBlocks.blockBytes, kRowsInMemory / blocks / std::max<std::size_t>(rowBytesPerByte, 1)),
                      std::size_t{1}, FBufferSize);
}

bool LineProcessor::FillBlock(Source& in, BlockFeed& feed, InputBlock& block, std::size_t capacity)
{
    unsigned char* const bytes = block.bytes.get();
    if (feed.carryLength > 0)
        std::memmove(bytes, feed.carry, feed.carryLength);
    std::size_t filled = feed.carryLength;
    while (filled < capacity && !feed.eof) {
        const long long got = ReadInput(in.fd, bytes + filled, capacity - filled);
        if (got <= 0) {
            feed.eof = true;
            if (got < 0)
                in.readError = errno;
        } else {
            filled += static_cast<std::size_t>(got);
            feed.offset += got;
            Tick(static_cast<std::size_t>(got));
        }
    }
    const std::size_t cut = feed.eof ? filled : AfterLastLineEnd(bytes, filled);
    feed.carry = bytes + cut;
    feed.carryLength = filled - cut;
    if (cut == 0) {
        feed.longLine = !feed.eof;
        return false;
    }
    block.length = cut;
    return true;
}

void LineProcessor::TakeBlockRows(InputBlock& done)
{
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
}

bool LineProcessor::RunInBlocks(Source& in, Mode& mode)
{
    static_assert(BlockPipeline::kSlack >= kReadSlack, "a block is read past its end as the read buffer is");
    const unsigned workerCount = BlockWorkers(in, mode);
    if (workerCount == 0)
        return false;
    // Every block is read from the file, from the first byte no line has taken yet.
    BlockFeed feed;
    feed.offset = in.base + static_cast<std::int64_t>(in.pos);
    if (!SeekInput(in.fd, feed.offset))
        return false;

    // The workers' processors live on this thread and end here, with everything they made.
    std::vector<std::unique_ptr<LineProcessor>> workers;
    for (unsigned worker = 0; worker < workerCount; ++worker)
        workers.push_back(std::unique_ptr<LineProcessor>(new LineProcessor(*this)));
    const Mode blockMode = mode;
    const std::size_t rowBytesPerByte = RowBytesPerInputByte();
    const std::size_t capacity = BlockCapacity(workerCount, rowBytesPerByte);
    const std::size_t rowsCapacity =
        FTally != nullptr ? BlockPipeline::kDefaultRowsCapacity : capacity * rowBytesPerByte + kRowsSlack;
    // Its threads end with the function, after the long line's carry was copied out of its last block.
    BlockPipeline pipeline(
        workerCount, 2 * std::size_t{workerCount}, capacity,
        [&](unsigned worker, InputBlock& block) { workers[worker]->RunBlock(block, blockMode); }, rowsCapacity);
    for (;;) {
        if (!feed.eof && !feed.longLine && !pipeline.Full()) {
            if (FillBlock(in, feed, pipeline.Free(), capacity))
                pipeline.Submit();
            continue;
        }
        if (pipeline.Pending() == 0)
            break;
        TakeBlockRows(pipeline.Take());
        pipeline.Release();
    }
    for (const auto& worker : workers) {
        for (std::size_t answer = 0; answer < worker->FCounts.size(); ++answer)
            FCounts[answer] += worker->FCounts[answer];
        FLenientWouldAdd += worker->FLenientWouldAdd;
        FOtherSetWouldAdd += worker->FOtherSetWouldAdd;
    }
    if (!feed.longLine) {
        in.pos = in.end = 0;
        in.eof = true;
        return true;
    }
    // The long line and the rest of the file go through the line loop, from where the reading stands.
    in.base = feed.offset - static_cast<std::int64_t>(feed.carryLength);
    if (feed.carryLength > 0)
        std::memcpy(in.buf, feed.carry, feed.carryLength);
    in.pos = 0;
    in.end = feed.carryLength;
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
