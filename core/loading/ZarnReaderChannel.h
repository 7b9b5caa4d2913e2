// The system half of TZarnReaderProcess: starting the reader with its standard output on a pipe, reading
// that pipe with a time limit, ending and collecting the process. Private to the core.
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

    // Up to size bytes into buffer; 0 when the reader has closed its end. After limit without a byte the
    // reader is ended and false is returned through timedOut.
    std::size_t Read(char* buffer, std::size_t size, std::chrono::milliseconds limit, bool& timedOut);

    // Waits for the reader to end; what ended it when that was not a plain exit with status 0, else empty.
    std::string WaitForExit();

    // Ends the reader at once (if it still runs) and collects it.
    void Kill() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

}  // namespace zarn
