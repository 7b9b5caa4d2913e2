// Running the built zarn_tel_cli from a test as a script would: files in a temporary folder of the
// test's own, a shell command line, exit status, output and messages captured.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cli_run {

namespace fs = std::filesystem;

// The tool and its plug-ins; the environment may name others (the Windows build's tool under Wine runs
// the same cases: ZARN_TEST_CLI, ZARN_TEST_PLUGIN_DIR, ZARN_TEST_PLUGIN_SUFFIX, ZARN_TEST_PLUGIN_DIR_SHOWN).
inline std::string FromEnvironment(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}
inline const std::string kCli = FromEnvironment("ZARN_TEST_CLI", ZARN_CLI);
inline const std::string kPluginDir = FromEnvironment("ZARN_TEST_PLUGIN_DIR", ZARN_REAL_PLUGIN_DIR);
inline const std::string kPluginSuffix = FromEnvironment("ZARN_TEST_PLUGIN_SUFFIX", ".so");
// How the information page names a file of that folder: the folder, then the file's name.
inline const std::string kPluginDirShown = FromEnvironment("ZARN_TEST_PLUGIN_DIR_SHOWN", (kPluginDir + "/").c_str());

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "zarn_cli_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs a shell command line in which @CLI@ stands for the tool; output and messages are captured.
    Result Run(const std::string& commandLine) {
        std::string command = commandLine;
        for (std::size_t at; (at = command.find("@CLI@")) != std::string::npos;) command.replace(at, 5, "'" + kCli + "'");
        const fs::path out = dir / "stdout", err = dir / "stderr";
        const int raw = std::system(("(" + command + ") >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    fs::path dir;
};

}  // namespace cli_run
