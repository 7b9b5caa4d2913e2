// Blocks of a large input worked on by several threads at once, their rows handed back in input order.
//
// The reading thread fills a block, submits it, and takes the oldest submitted block back when its rows
// are made; meanwhile the worker threads, and the reading thread itself while it waits, make rows for
// the blocks after it. A fixed ring of blocks bounds the memory whatever the size of the input: a block
// is filled again only after its rows were taken.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "OutputSink.h"

namespace zarn::cli {

struct InputBlock {
    // Input bytes of whole lines (the last one may lack its line end only at the end of the input);
    // kSlack more bytes can be read past length.
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
    OutputSink rows = OutputSink::InMemory(std::size_t{1} << 16);
    // What the worker found: lines, and the first character replaced (its line counted in this block).
    std::uint64_t lines = 0;
    std::uint64_t replaced = 0;
    std::uint64_t firstReplacedLine = 0;
    // The column mode's records (a record can take several lines), and its malformed records: record and
    // line of each, in pairs, counted in this block.
    std::uint64_t records = 0;
    std::vector<std::uint64_t> malformed;

    std::exception_ptr failure;  // a worker's exception, thrown again where the block is taken
};

class BlockPipeline {
public:
    static constexpr std::size_t kSlack = 64;
    static constexpr std::size_t kDefaultRowsCapacity = std::size_t{1} << 16;

    // Work runs for one block at a time on worker `worker` (0 .. workers - 1): the last one is the thread
    // that takes the blocks back, the others threads of their own.
    using Work = std::function<void(unsigned worker, InputBlock& block)>;

    // The threads start here; blockCapacity bytes of input per block. Each block's rows start with room
    // for rowsCapacity bytes (and grow past it when they must): room for the most rows a block can make
    // spares the copies of growing, and pages never written take no memory.
    BlockPipeline(unsigned workers, std::size_t blocks, std::size_t blockCapacity, Work work,
                  std::size_t rowsCapacity = kDefaultRowsCapacity);
    // Stops the workers (a block being worked on is finished first) and waits for them.
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // Blocks submitted and not yet taken back.
    std::size_t Pending() const { return FSubmitted - FTaken; }
    bool Full() const { return Pending() == FBlocks.size(); }

    // The block to fill next (only when not Full), then Submit it.
    InputBlock& Free() { return FBlocks[FSubmitted % FBlocks.size()]; }
    void Submit();
    // The oldest submitted block, once its rows are made (only when Pending), making rows for blocks
    // no worker has started on meanwhile; Release it when its rows were used. Throws what its worker
    // threw.
    InputBlock& Take();
    void Release();

private:
    void Run(unsigned worker);
    void RunJob(unsigned worker, std::uint64_t job);
    void Stop();

    const unsigned FWorkers;
    const Work FWork;
    std::vector<InputBlock> FBlocks;
    std::vector<bool> FDone;  // per block: its rows are made
    std::uint64_t FSubmitted = 0;
    std::uint64_t FTaken = 0;
    std::uint64_t FNextJob = 0;  // the next submitted block no worker has started on
    bool FStopping = false;
    std::mutex FMutex;
    std::condition_variable FJobs;      // a block was submitted, or the workers stop
    std::condition_variable FFinished;  // a worker finished a block
    std::vector<std::thread> FThreads;
};

}  // namespace zarn::cli
