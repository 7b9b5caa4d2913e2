#include "BlockPipeline.h"

#include <algorithm>
#include <cstring>

namespace zarn::cli {

BlockPipeline::BlockPipeline(unsigned workers, std::size_t blocks, std::size_t blockCapacity, Work work,
                             std::size_t rowsCapacity)
    : FWorkers(std::max(workers, 1u)), FWork(std::move(work)), FBlocks(blocks), FDone(blocks, false)
{
    for (InputBlock& block : FBlocks) {
        block.bytes.reset(new unsigned char[blockCapacity + kSlack]);
        std::memset(block.bytes.get() + blockCapacity, 0, kSlack);
        if (rowsCapacity != kDefaultRowsCapacity)
            block.rows = OutputSink::InMemory(rowsCapacity);
    }
    try {
        // The last worker is the calling thread, which makes rows while it waits in Take.
        for (unsigned worker = 0; worker + 1 < workers; ++worker)
            FThreads.emplace_back([this, worker] { Run(worker); });
    } catch (...) {
        Stop();  // the threads started so far must not outlive the pipeline
        throw;
    }
}

BlockPipeline::~BlockPipeline()
{
    Stop();
}

void BlockPipeline::Stop()
{
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FJobs.notify_all();
    for (std::thread& thread : FThreads) {
        if (thread.joinable())
            thread.join();
    }
}

void BlockPipeline::Submit()
{
    {
        const std::lock_guard lock(FMutex);
        // A reused slot still holds true from its last round, and Take would hand the block back
        // before its new rows exist.
        FDone[FSubmitted % FBlocks.size()] = false;
        ++FSubmitted;
    }
    FJobs.notify_one();
}

InputBlock& BlockPipeline::Take()
{
    const std::size_t slot = FTaken % FBlocks.size();
    std::unique_lock lock(FMutex);
    while (!FDone[slot]) {
        if (FNextJob < FSubmitted) {
            // Rather than wait, make rows for the next block no worker has started on.
            const std::uint64_t job = FNextJob++;
            lock.unlock();
            // No pool thread has index FWorkers - 1, so state kept per worker is not shared.
            RunJob(FWorkers - 1, job);
            lock.lock();
        } else {
            FFinished.wait(lock);
        }
    }
    InputBlock& block = FBlocks[slot];
    if (block.failure)
        std::rethrow_exception(block.failure);
    return block;
}

void BlockPipeline::Release()
{
    const std::lock_guard lock(FMutex);
    ++FTaken;
}

void BlockPipeline::Run(unsigned worker)
{
    for (;;) {
        std::uint64_t job;
        {
            std::unique_lock lock(FMutex);
            FJobs.wait(lock, [&] { return FStopping || FNextJob < FSubmitted; });
            // Stopping wins over waiting jobs: blocks not yet started are dropped.
            if (FStopping)
                return;
            job = FNextJob++;
        }
        RunJob(worker, job);
    }
}

void BlockPipeline::RunJob(unsigned worker, std::uint64_t job)
{
    InputBlock& block = FBlocks[job % FBlocks.size()];
    block.failure = nullptr;
    try {
        FWork(worker, block);
    } catch (...) {
        block.failure = std::current_exception();
    }
    {
        // The flags of a vector<bool> share words, so even different slots need the lock; it also
        // keeps Take from missing the wake-up between its check and its wait.
        const std::lock_guard lock(FMutex);
        FDone[job % FBlocks.size()] = true;
    }
    FFinished.notify_all();
}

}  // namespace zarn::cli
