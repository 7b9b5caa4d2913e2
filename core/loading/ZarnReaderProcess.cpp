#include "ZarnReaderProcess.h"

#include <cstring>
#include <utility>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderChannel.h"

namespace zarn {
namespace {

// One read takes what the pipe holds, up to this much; the reader writes frames of about 64 KiB.
constexpr std::size_t kReadChunk = 1 << 16;

bool IsKnownFrame(char type)
{
    using reader::Frame;
    switch (static_cast<Frame>(type)) {
        case Frame::NotAPlugin:
        case Frame::Header:
        case Frame::Rows:
        case Frame::End:
        case Frame::Overflow: return true;
    }
    return false;
}

}  // namespace

std::filesystem::path ReaderProgramPath()
{
    const std::filesystem::path dir = ExecutableDir();
    return dir.empty() ? dir : dir / reader::kProgramName;
}

TZarnReaderProcess::TZarnReaderProcess(const std::filesystem::path& program,
                                       const std::vector<std::filesystem::path>& plugins,
                                       std::chrono::milliseconds silenceLimit)
    : FChannel(std::make_unique<Channel>(program, plugins)), FSilenceLimit(silenceLimit)
{}

TZarnReaderProcess::~TZarnReaderProcess()
{
    Close();
}

void TZarnReaderProcess::Close() noexcept
{
    if (FChannel)
        FChannel->Kill();
    FChannel.reset();
}

bool TZarnReaderProcess::Fill(std::size_t wanted)
{
    if (FEnd - FStart >= wanted)
        return true;
    if (FStart > 0) {  // what is left moves to the front, so the buffer never grows past one frame and a read
        std::memmove(FBuffer.data(), FBuffer.data() + FStart, FEnd - FStart);
        FEnd -= FStart;
        FStart = 0;
    }
    if (FBuffer.size() < wanted + kReadChunk)
        FBuffer.resize(wanted + kReadChunk);
    while (FEnd < wanted) {
        bool timedOut = false;
        const std::size_t got = FChannel->Read(FBuffer.data() + FEnd, FBuffer.size() - FEnd, FSilenceLimit, timedOut);
        if (timedOut) {
            const auto& parts = messages::kPluginSilent;
            throw ReaderFailure(
                std::string(parts[0]) +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(FSilenceLimit).count()) +
                std::string(parts[1]));
        }
        if (got == 0)
            return false;
        FEnd += got;
    }
    return true;
}

void TZarnReaderProcess::FailAtEnd()
{
    const std::string ended = FChannel->WaitForExit();
    if (ended.empty())
        throw ReaderFailure(std::string(messages::kReaderBroken));
    const auto& parts = messages::kPluginCrashed;
    throw ReaderFailure(std::string(parts[0]) + ended + std::string(parts[1]));
}

TZarnReaderProcess::Message TZarnReaderProcess::Next()
{
    if (!Fill(reader::kFrameHeaderSize))
        FailAtEnd();
    const char* header = FBuffer.data() + FStart;
    const std::uint32_t length = reader::FrameLength(header);
    if (!IsKnownFrame(header[0]) || length > reader::kMaxFramePayload)
        throw ReaderFailure(std::string(messages::kReaderBroken));
    if (!Fill(reader::kFrameHeaderSize + length))
        FailAtEnd();
    const auto type = static_cast<reader::Frame>(FBuffer[FStart]);
    if (type == reader::Frame::Overflow)
        throw ReaderFailure(std::string(messages::kPluginOverflow));
    const std::string_view payload(FBuffer.data() + FStart + reader::kFrameHeaderSize, length);
    FStart += reader::kFrameHeaderSize + length;
    return {type, payload};
}

std::size_t ReaderBatchEnd(const std::vector<std::filesystem::path>& plugins, std::size_t index, std::size_t budget)
{
    std::size_t end = index;
    std::size_t length = 0;
    while (end < plugins.size() && (end == index || length < budget)) {
        length += plugins[end].native().size() + 3;
        ++end;
    }
    return end;
}

TZarnReaderSession::TZarnReaderSession(std::vector<std::filesystem::path> plugins) : FPlugins(std::move(plugins))
{}

TZarnReaderProcess& TZarnReaderSession::ReaderFor(std::size_t index)
{
    if (!FReader || index != FNext || index >= FEnd) {
        FReader.reset();
        FEnd = ReaderBatchEnd(FPlugins, index);
        const std::vector<std::filesystem::path> batch(FPlugins.begin() + static_cast<std::ptrdiff_t>(index),
                                                       FPlugins.begin() + static_cast<std::ptrdiff_t>(FEnd));
        FReader = std::make_unique<TZarnReaderProcess>(ReaderProgramPath(), batch);
    }
    FNext = index + 1;
    return *FReader;
}

void TZarnReaderSession::Abandon() noexcept
{
    FReader.reset();
}

}  // namespace zarn
