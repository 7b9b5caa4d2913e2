// Runs a test's program straight from its argument list (posix_spawn, no shell in between), feeds it
// standard input and hands back its exit status and what it wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarn_test {

struct ProgramRun {
    std::vector<std::string> argv;  // argv[0] is the program's path
    // Standard input: these bytes through a pipe, else the file `stdinFile`, else /dev/null.
    std::optional<std::string> stdinBytes;
    std::string stdinFile;
    std::string stdoutFile;  // when set, standard output goes to this file instead of being captured
    bool appendToStdoutFile = false;  // added to its end (as `>>` does) instead of replacing it (`>`)
    bool stderrToStdout = false;
    // The environment's variables as NAME=VALUE that replace or add to the test's own; a NAME alone
    // takes the variable away.
    std::vector<std::string> environment;
};

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const ProgramRun& run);

}  // namespace zarn_test
