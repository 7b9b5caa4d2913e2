// One run of the plug-in reader program (zarn_tel_reader) over a list of plug-ins, seen from the program.
//
// Plug-ins are other people's code: the reader loads one in a process of its own and streams what its six
// functions give back (ZarnReaderFrames.h). Whatever the plug-in does there, crash, hang, write past its
// buffers, ends that process only; here it becomes a ReaderFailure that says what happened.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnError.h"
#include "ZarnReaderFrames.h"

namespace zarn {

// The reader could not be started, or it died, fell silent or sent what is no stream. The message (UTF-8)
// is the reason only; the loader puts the plug-in's name in front.
class ReaderFailure : public EZarnError {
public:
    using EZarnError::EZarnError;
};

// The user stopped the load (LoaderHost::CancelRequested). Not a fault of any plug-in: the whole load
// ends, and the message says that it was stopped.
class LoadCancelled : public EZarnError {
public:
    using EZarnError::EZarnError;
};

// How long the reader may send nothing before it is taken to hang: a plug-in computes each of its rows in
// microseconds, and the reader writes what it has every kFlushTick (50 ms), so seconds of silence mean it
// never will.
constexpr std::chrono::milliseconds kReaderSilenceLimit{5000};
// How long one plug-in's reading may take in all, however steadily it sends: ten million rows (the most
// a plug-in may have) take about 2 s in an optimised build and under a minute with sanitizers, so only a
// plug-in that trickles rows for ever reaches it.
constexpr std::chrono::milliseconds kReaderWholeLimit{120'000};
// How often a host is asked whether the load is to stop, while rows flow and while the reader is silent.
constexpr std::chrono::milliseconds kCancelPollInterval{100};

struct ReaderLimits {
    std::chrono::milliseconds silence = kReaderSilenceLimit;
    std::chrono::milliseconds whole = kReaderWholeLimit;
};

// Asked every kCancelPollInterval during a read; true stops it with LoadCancelled.
using CancelCheck = std::function<bool()>;

// The reader program beside the running executable (never looked up in the PATH); empty when the
// executable's own folder is not known.
std::filesystem::path ReaderProgramPath();

class TZarnReaderProcess {
public:
    struct Message {
        reader::Frame type;
        std::string_view payload;  // valid until the next call
    };

    // Starts program for the plug-ins, which it reads in this order; throws ReaderFailure when it cannot
    // be started.
    TZarnReaderProcess(const std::filesystem::path& program, const std::vector<std::filesystem::path>& plugins,
                       ReaderLimits limits = {}, CancelCheck cancel = {});
    ~TZarnReaderProcess();
    TZarnReaderProcess(const TZarnReaderProcess&) = delete;
    TZarnReaderProcess& operator=(const TZarnReaderProcess&) = delete;

    // The next frame. Throws ReaderFailure when the reader ended before sending one (its crash, its exit
    // status), was silent past the limit or still sent after the whole limit (it is ended then), reported
    // an overflow, or sent a malformed frame; LoadCancelled when the host stopped the load. With the last
    // plug-in's End or NotAPlugin frame it first waits for the reader to end and throws the same way
    // unless it ended cleanly with nothing more sent: a fault that shows after a plug-in's last call is
    // that plug-in's.
    Message Next();

    // Ends the reader, running or not, and collects it. Nothing it could still send is wanted.
    void Close() noexcept;

    // The whole limit counts from now: a reader started ahead of its turn is not charged for the wait.
    void StartClock();

    class Channel;  // the process and its pipe, one implementation per system

private:
    // Reads until at least wanted bytes are buffered; false when the stream ended first.
    bool Fill(std::size_t wanted);
    // Waits for the reader to end after its last frame.
    void ExpectCleanEnd();
    [[noreturn]] void FailAtEnd();
    // The reader said the plug-in called exit: it is waited for, and named with its exit status.
    [[noreturn]] void FailAfterExit();
    void CheckCancel();

    std::unique_ptr<Channel> FChannel;
    ReaderLimits FLimits;
    CancelCheck FCancel;
    std::chrono::steady_clock::time_point FStarted;
    std::chrono::steady_clock::time_point FCancelChecked;
    std::size_t FPluginsLeft;  // plug-ins whose End or NotAPlugin frame has not come yet
    std::string FBuffer;
    std::string FLastPayload;  // of the last plug-in's End or NotAPlugin frame
    std::size_t FStart = 0;    // the first byte not handed out yet
    std::size_t FEnd = 0;      // behind the last byte read
};

// The plug-ins of one load, each read by a reader of its own: whatever a plug-in does in its process (a
// late crash, an alarm, a forked child writing into the pipe, chdir) is charged to it alone, since its
// frames count only once its reader has ended cleanly. The readers of the next kReadersAhead plug-ins
// are started while one is read, so their start-up (tens of milliseconds each under Wine) overlaps it.
class TZarnReaderSession {
public:
    static constexpr std::size_t kReadersAhead = 2;

    explicit TZarnReaderSession(std::vector<std::filesystem::path> plugins, CancelCheck cancel = {},
                                ReaderLimits limits = {});

    // The reader whose next frames are those of plugin index. Asked for the plug-ins in their order.
    TZarnReaderProcess& ReaderFor(std::size_t index);
    // Reading the current plug-in failed: its reader is ended, whatever it was doing.
    void Abandon() noexcept;

private:
    std::unique_ptr<TZarnReaderProcess> Start(std::size_t index);

    std::vector<std::filesystem::path> FPlugins;
    CancelCheck FCancel;
    ReaderLimits FLimits;
    std::unique_ptr<TZarnReaderProcess> FReader;
    std::deque<std::unique_ptr<TZarnReaderProcess>> FAhead;  // for the plug-ins from FAheadFirst on; null:
    std::size_t FAheadFirst = 0;                             // it could not be started, which is said in turn
};

}  // namespace zarn
