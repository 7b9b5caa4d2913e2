// The system half of TZarnReaderProcess: starting the reader with a pipe for its frames, tied to this
// process (it and what its plug-in starts end with it), reading that pipe a slice of time at a time,
// ending and collecting the process with everything it started. Private to the core.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZarnReaderProcess.h"

namespace zarn {

class TZarnReaderProcess::Channel {
public:
    // Throws ReaderFailure when the process cannot be started.
    Channel(const std::filesystem::path& program, const std::vector<std::filesystem::path>& plugins);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Up to size bytes into buffer, waiting at most wait for the first. 0 when nothing came in that time,
    // or, with ended set, when the reader has ended and everything it wrote has been read: its end is
    // told by the process itself, not by the pipe, which a plug-in's forked child may still hold open.
    std::size_t Read(char* buffer, std::size_t size, std::chrono::milliseconds wait, bool& ended);

    // After Read said ended (or after Kill): what ended the reader when that was not a plain exit with
    // status 0, else empty; exited tells a plain exit (with that status) from a signal or an exception.
    // Whatever the reader's plug-in started is ended with it.
    std::string WaitForExit(bool& exited);

    // Ends the reader at once (if it still runs) and everything its plug-in started, and collects it.
    void Kill() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

}  // namespace zarn
