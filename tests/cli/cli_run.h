// Running the built zarn_tel_cli from a test as a script would: files in a temporary folder of the
// test's own, the tool started from its argument list (no shell), exit status, output and messages
// captured; or as a person would, with one of its streams on a terminal.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace cli_run {

namespace fs = std::filesystem;

// The tool and its plug-ins; the environment may name others (the Windows build's tool under Wine runs
// the same cases: ZARN_TEST_CLI, ZARN_TEST_PLUGIN_DIR, ZARN_TEST_PLUGIN_SUFFIX, ZARN_TEST_PLUGIN_DIR_SHOWN).
inline std::string FromEnvironment(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}
inline const std::string kCli = FromEnvironment("ZARN_TEST_CLI", ZARN_CLI);
inline const std::string kPluginDir = FromEnvironment("ZARN_TEST_PLUGIN_DIR", ZARN_REAL_PLUGIN_DIR);
inline const std::string kPluginSuffix = FromEnvironment("ZARN_TEST_PLUGIN_SUFFIX", ".so");
// How the information page names a file of that folder: the folder, then the file's name.
inline const std::string kPluginDirShown = FromEnvironment("ZARN_TEST_PLUGIN_DIR_SHOWN", (kPluginDir + "/").c_str());

using Result = zarn_test::ProgramResult;

// The tool's standard input: nothing (/dev/null), these bytes through a pipe, or a file opened on it.
struct Input {
    std::optional<std::string> bytes;
    std::string file;
};
inline Input Piped(std::string bytes)
{
    return Input{std::move(bytes), {}};
}
inline Input FromFile(std::string path)
{
    return Input{std::nullopt, std::move(path)};
}

// "--input-encoding utf-8" as its two arguments (for tables of options; no quoting).
inline std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The arguments of one run, from pieces that are single arguments or lists of them.
inline std::vector<std::string> Args(std::initializer_list<std::vector<std::string>> pieces)
{
    std::vector<std::string> args;
    for (const auto& piece : pieces)
        args.insert(args.end(), piece.begin(), piece.end());
    return args;
}

// Runs the tool as a person at a terminal would: standard input /dev/null, the stream `onTerminal` (1,
// standard output, or 2, standard error) on a terminal of its own, standard output into outputFile when
// that is not the terminal's. env is the tool's environment. What the terminal showed, read until the tool
// is gone; nothing when no terminal could be made or the tool could not be started.
inline std::optional<std::string> RunOnATerminal(const std::vector<std::string>& arguments, int onTerminal,
                                                 const std::string& outputFile, char* const* env)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        if (terminal >= 0)
            close(terminal);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (onTerminal != 1 && !outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, onTerminal, ptsname(terminal), O_WRONLY | O_NOCTTY, 0);
    std::vector<std::string> args{kCli};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(terminal);
        return std::nullopt;
    }
    std::string shown;
    for (;;) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 200) == 0) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            continue;
        }
        char bytes[512];
        const ssize_t got = read(terminal, bytes, sizeof bytes);
        if (got <= 0)
            break;  // the terminal's last writer is gone
        shown.append(bytes, static_cast<std::size_t>(got));
    }
    if (pid != -1)
        waitpid(pid, nullptr, 0);
    close(terminal);
    return shown;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "zarn_cli_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the tool with these arguments; its output goes to outputFile when one is named.
    static Result Run(const std::vector<std::string>& arguments, const Input& input = {},
                      const std::string& outputFile = {})
    {
        zarn_test::ProgramRun run;
        run.argv = {kCli};
        run.argv.insert(run.argv.end(), arguments.begin(), arguments.end());
        run.stdinBytes = input.bytes;
        run.stdinFile = input.file;
        run.stdoutFile = outputFile;
        return zarn_test::RunProgram(run);
    }

    fs::path dir;
};

}  // namespace cli_run
