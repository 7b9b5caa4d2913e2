/*
 * Turns the byte stream of a reader process into checked frames, and its faults into exceptions
 * that carry a reason. Next takes its bytes through Fill, which waits on the channel in short
 * slices so that cancelling and both time limits are looked at in between. When the stream stops
 * early, the way the process ended decides the message, and a last closing frame is handed out
 * only after a clean end. TZarnReaderSession gives each plug-in a process of its own and keeps a
 * queue of readers started ahead, which pays off when indexes are asked for in rising order.
 */
#include "ZarnReaderProcess.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderChannel.h"

namespace zarn {
namespace {

// One read takes what the pipe holds, up to this much; the reader writes frames of about 64 KiB.
constexpr std::size_t kReadChunk = 1 << 16;

// The byte comes straight from the pipe, so it may match no enumerator; such a value falls out of
// the switch and gives false.
bool IsKnownFrame(char type)
{
    using reader::Frame;
    switch (static_cast<Frame>(type)) {
        case Frame::NotAPlugin:
        case Frame::Header:
        case Frame::Rows:
        case Frame::End:
        case Frame::Overflow:
        case Frame::Exited: return true;
    }
    return false;
}

}  // namespace

std::filesystem::path ReaderProgramPath()
{
    const std::filesystem::path dir = ExecutableDir();
    // An empty folder stays empty: joined with the name it would give a relative path, which
    // depends on the current folder.
    return dir.empty() ? dir : dir / reader::kProgramName;
}

TZarnReaderProcess::TZarnReaderProcess(const std::filesystem::path& program,
                                       const std::vector<std::filesystem::path>& plugins, ReaderLimits limits,
                                       CancelCheck cancel)
    : FChannel(std::make_unique<Channel>(program, plugins)),
      FLimits(limits),
      FCancel(std::move(cancel)),
      FStarted(std::chrono::steady_clock::now()),
      FCancelChecked(FStarted),
      FPluginsLeft(plugins.size())
{}

TZarnReaderProcess::~TZarnReaderProcess()
{
    Close();
}

void TZarnReaderProcess::Close() noexcept
{
    // Closing twice is harmless. Afterwards the null channel makes Next throw kReaderBroken.
    if (FChannel)
        FChannel->Kill();
    FChannel.reset();
}

void TZarnReaderProcess::StartClock()
{
    FStarted = FCancelChecked = std::chrono::steady_clock::now();
}

void TZarnReaderProcess::CheckCancel()
{
    const auto now = std::chrono::steady_clock::now();
    // The time of the last question is kept across Fill calls, so many short reads do not ask the
    // host more often.
    if (!FCancel || now - FCancelChecked < kCancelPollInterval)
        return;
    FCancelChecked = now;
    if (FCancel()) {
        Close();
        throw LoadCancelled(std::string(messages::kLoadCancelled));
    }
}

// Bytes FStart to FEnd of FBuffer are unread. Moving or resizing here invalidates payload views
// and header pointers taken earlier.
bool TZarnReaderProcess::Fill(std::size_t wanted)
{
    using namespace std::chrono;
    if (FEnd - FStart >= wanted)
        return true;
    if (FStart > 0) {  // what is left moves to the front, so the buffer never grows past one frame and a read
        std::memmove(FBuffer.data(), FBuffer.data() + FStart, FEnd - FStart);
        FEnd -= FStart;
        FStart = 0;
    }
    if (FBuffer.size() < wanted + kReadChunk)
        FBuffer.resize(wanted + kReadChunk);
    // Silence is counted from this call, so time the caller spends between frames is charged to
    // the whole limit only.
    auto lastByte = steady_clock::now();
    // FStart is 0 from here on, so FEnd alone is the number of bytes buffered.
    while (FEnd < wanted) {
        CheckCancel();
        const auto now = steady_clock::now();
        const auto silent = duration_cast<milliseconds>(now - lastByte);
        const auto running = duration_cast<milliseconds>(now - FStarted);
        if (silent >= FLimits.silence || running >= FLimits.whole) {
            Close();
            const bool hangs = silent >= FLimits.silence;
            const auto& parts = hangs ? messages::kPluginSilent : messages::kPluginTooLong;
            const auto limit = duration_cast<seconds>(hangs ? FLimits.silence : FLimits.whole);
            throw ReaderFailure(std::string(parts[0]) + std::to_string(limit.count()) + std::string(parts[1]));
        }
        // Each term is above zero after the check above. With 4950 ms of a 5000 ms silence limit
        // gone, the wait is at most 50 ms instead of 100.
        const auto wait = std::min({FLimits.silence - silent, FLimits.whole - running, kCancelPollInterval});
        bool ended = false;
        const std::size_t got = FChannel->Read(FBuffer.data() + FEnd, FBuffer.size() - FEnd, wait, ended);
        if (ended)
            return false;
        if (got > 0) {
            FEnd += got;
            lastByte = steady_clock::now();
        }
    }
    return true;
}

void TZarnReaderProcess::FailAtEnd()
{
    bool exited = false;
    const std::string ended = FChannel->WaitForExit(exited);
    if (ended.empty() && FPluginsLeft > 0) {
        // A plain exit with status 0 before the plug-in's rows were all sent (_exit, which skips the
        // reader's exit frame): the reader itself never does that.
        const auto& parts = messages::kPluginExited;
        throw ReaderFailure(std::string(parts[0]) + "exit status 0" + std::string(parts[1]));
    }
    if (ended.empty())
        throw ReaderFailure(std::string(messages::kReaderBroken));
    const auto& parts = messages::kPluginCrashed;
    throw ReaderFailure(std::string(parts[0]) + ended + std::string(parts[1]));
}

void TZarnReaderProcess::FailAfterExit()
{
    FStart = FEnd;  // whatever the exit handlers still wrote
    // Reading on until the end lets the process finish by itself, so its real exit status is kept;
    // Fill's limits still stop one that hangs here.
    while (Fill(1))
        FStart = FEnd;
    bool exited = false;
    std::string ended = FChannel->WaitForExit(exited);
    if (ended.empty())
        ended = "exit status 0";
    const auto& parts = messages::kPluginExited;
    throw ReaderFailure(std::string(parts[0]) + ended + std::string(parts[1]));
}

void TZarnReaderProcess::ExpectCleanEnd()
{
    // Fill(1) returning false is the good case: the reader has ended and left nothing unread.
    if (FEnd > FStart || Fill(1))
        throw ReaderFailure(std::string(messages::kReaderBroken));  // more than the stream holds
    bool exited = false;
    if (!FChannel->WaitForExit(exited).empty())
        FailAtEnd();
}

TZarnReaderProcess::Message TZarnReaderProcess::Next()
{
    if (!FChannel)
        throw ReaderFailure(std::string(messages::kReaderBroken));
    if (!Fill(reader::kFrameHeaderSize))
        FailAtEnd();
    const char* header = FBuffer.data() + FStart;
    const std::uint32_t length = reader::FrameLength(header);
    // The length is checked before Fill uses it, which bounds how far a malformed header can make
    // the buffer grow.
    if (!IsKnownFrame(header[0]) || length > reader::kMaxFramePayload)
        throw ReaderFailure(std::string(messages::kReaderBroken));
    if (!Fill(reader::kFrameHeaderSize + length))
        FailAtEnd();
    // Read again from the buffer, because the second Fill may have moved it and left header
    // dangling.
    const auto type = static_cast<reader::Frame>(FBuffer[FStart]);
    if (type == reader::Frame::Overflow)
        throw ReaderFailure(std::string(messages::kPluginOverflow));
    if (type == reader::Frame::Exited)
        FailAfterExit();
    FStart += reader::kFrameHeaderSize + length;
    // Only a closing frame lowers the count. It is already 0 when ExpectCleanEnd runs.
    if ((type == reader::Frame::End || type == reader::Frame::NotAPlugin) && --FPluginsLeft == 0) {
        // The payload (a NotAPlugin frame's reason) is kept aside: waiting for the end may move the buffer.
        FLastPayload.assign(FBuffer.data() + FStart - length, length);
        ExpectCleanEnd();
        return {type, FLastPayload};
    }
    return {type, std::string_view(FBuffer.data() + FStart - length, length)};
}

TZarnReaderSession::TZarnReaderSession(std::vector<std::filesystem::path> plugins, CancelCheck cancel,
                                       ReaderLimits limits)
    : FPlugins(std::move(plugins)), FCancel(std::move(cancel)), FLimits(limits)
{}

std::unique_ptr<TZarnReaderProcess> TZarnReaderSession::Start(std::size_t index)
{
    // A list of one plug-in makes its first End or NotAPlugin frame the last one, so each plug-in
    // gets the clean-end check.
    return std::make_unique<TZarnReaderProcess>(ReaderProgramPath(), std::vector{FPlugins.at(index)}, FLimits, FCancel);
}

TZarnReaderProcess& TZarnReaderSession::ReaderFor(std::size_t index)
{
    FReader.reset();
    while (!FAhead.empty() && FAheadFirst < index) {
        FAhead.pop_front();
        ++FAheadFirst;
    }
    // A null entry is a start that failed earlier; it takes the other branch, which tries again
    // and lets the exception out.
    if (!FAhead.empty() && FAheadFirst == index && FAhead.front()) {
        FReader = std::move(FAhead.front());
        FReader->StartClock();
    } else {
        FAhead.clear();
        FReader = Start(index);  // (throws the reason it cannot be started)
    }
    if (!FAhead.empty())
        FAhead.pop_front();
    FAheadFirst = index + 1;
    // With five plug-ins, index 0 starts readers 1 and 2 ahead; index 1 then takes reader 1 and
    // adds reader 3.
    while (FAheadFirst + FAhead.size() < std::min(FPlugins.size(), index + 1 + kReadersAhead)) {
        try {
            FAhead.push_back(Start(FAheadFirst + FAhead.size()));
        } catch (const ReaderFailure&) {
            FAhead.push_back(nullptr);
        }
    }
    return *FReader;
}

void TZarnReaderSession::Abandon() noexcept
{
    // The readers ahead stay queued for the next plug-ins; the reference ReaderFor returned is no
    // longer valid.
    FReader.reset();
}

}  // namespace zarn
