// One run of the plug-in reader program (zarn_tel_reader) over a list of plug-ins, seen from the program.
//
// Plug-ins are other people's code: the reader loads one in a process of its own and streams what its six
// functions give back (ZarnReaderFrames.h). Whatever the plug-in does there, crash, hang, write past its
// buffers, ends that process only; here it becomes a ReaderFailure that says what happened.
#pragma once

#include <chrono>
#include <filesystem>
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

// How long the reader may send nothing before it is taken to hang: a plug-in computes each of its rows in
// microseconds, so seconds of silence mean it never will.
constexpr std::chrono::milliseconds kReaderSilenceLimit{5000};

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
                       std::chrono::milliseconds silenceLimit = kReaderSilenceLimit);
    ~TZarnReaderProcess();
    TZarnReaderProcess(const TZarnReaderProcess&) = delete;
    TZarnReaderProcess& operator=(const TZarnReaderProcess&) = delete;

    // The next frame. Throws ReaderFailure when the reader ended before sending one (its crash, its exit
    // status), was silent past the limit (it is ended), reported an overflow, or sent a malformed frame.
    Message Next();

    // Ends the reader, running or not, and collects it. Nothing it could still send is wanted.
    void Close() noexcept;

    class Channel;  // the process and its pipe, one implementation per system

private:
    // Reads until at least wanted bytes are buffered; false when the stream ended first.
    bool Fill(std::size_t wanted);
    [[noreturn]] void FailAtEnd();

    std::unique_ptr<Channel> FChannel;
    std::chrono::milliseconds FSilenceLimit;
    std::string FBuffer;
    std::size_t FStart = 0;  // the first byte not handed out yet
    std::size_t FEnd = 0;    // behind the last byte read
};

// As many plug-ins as a Windows command line holds (32,767 characters), with room to spare.
inline constexpr std::size_t kReaderCommandLineBudget = 24'000;

// The end of the batch of plug-ins that one reader started for plugins[index] is given: plug-ins are
// added while the command line so far (each path, its quotes and a space) is shorter than budget, so a
// batch always holds at least one.
std::size_t ReaderBatchEnd(const std::vector<std::filesystem::path>& plugins, std::size_t index,
                           std::size_t budget = kReaderCommandLineBudget);

// The plug-ins of one load, read by as few readers as possible: one reads them all, one after the other,
// streaming ahead while the program still adds the rows before, unless a plug-in takes it down; then the
// plug-in after that one is read by a new reader, started for the rest of the list.
class TZarnReaderSession {
public:
    explicit TZarnReaderSession(std::vector<std::filesystem::path> plugins);

    // The reader whose next frames are those of plugin index. Asked for the plug-ins in their order.
    TZarnReaderProcess& ReaderFor(std::size_t index);
    // Reading the current plug-in failed: its reader is ended, whatever it was doing.
    void Abandon() noexcept;

private:
    std::vector<std::filesystem::path> FPlugins;
    std::unique_ptr<TZarnReaderProcess> FReader;
    std::size_t FNext = 0;  // the plug-in whose frames the reader sends next
    std::size_t FEnd = 0;   // behind the last plug-in the reader was given
};

}  // namespace zarn
