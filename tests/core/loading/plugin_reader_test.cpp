// Plug-ins that would take the program down if it read them itself: read in the reader program, each is
// named in the load's report, none of its rows stay, and the plug-ins after it are read all the same.
// Plug-ins that are slow, or hostile to the reader itself, harm only their own reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderProcess.h"
#include "ZarnWindowLoaderHost.h"
#include "fixture_names.h"
#include "recording_host.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string Carrier(const TZarnTreeArrayString& dict, const std::string& key)
{
    return dict.GetState(key) == ksValue ? std::string(dict.GetString(key)) : "<absent>";
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string ReadFailed(const fs::path& plugin)
{
    return zarn::QuotedMessage(plugin.string(), zarn::messages::kReadFailed);
}

// What each broken fixture does, and the reason the message gives for it.
struct BrokenCase {
    const char* name;
    std::string reason;
    bool whole;  // false: the reason starts so (what ended the reader depends on the system and on sanitizers)
};

std::string Joined(const std::string_view (&parts)[2], const std::string& middle)
{
    return std::string(parts[0]) + middle + std::string(parts[1]);
}

const BrokenCase kBrokenCases[] = {
    {"overflow1", std::string(zarn::messages::kPluginOverflow), true},
    {"overflow4k", std::string(zarn::messages::kPluginOverflow), true},
    {"null", std::string(zarn::messages::kPluginCrashed[0]), false},
    {"loop", Joined(zarn::messages::kPluginSilent, "5"), true},
};

void PrintTo(const BrokenCase& broken, std::ostream* out)
{
    *out << broken.name;
}

void ExpectReason(const std::string& what, const std::string& expected, bool whole)
{
    if (whole)
        EXPECT_EQ(what, expected);
    else
        EXPECT_EQ(what.substr(0, expected.size()), expected);
}

class BrokenPlugin : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPlugin, IsNamedAndTheNextPluginIsRead)
{
    const BrokenCase& broken = GetParam();
    const fs::path folder = kFixtures / "broken" / broken.name;
    const fs::path plugin = folder / Lib(std::string("a_") + broken.name);
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder);
    ASSERT_EQ(report.failed.size(), 1u) << "the broken plug-in went unnoticed";
    ExpectReason(zarn::FailureMessage(report.failed[0]), ReadFailed(plugin) + broken.reason, broken.whole);
    EXPECT_EQ(report.loaded, 1);
    // The next plug-in's lines and rows are all there, the broken one is listed at the end of the page
    // and has left no line of its own above, and the load ended as any load ends.
    EXPECT_TRUE(Contains(host.lines, (folder / Lib("b_next")).string()));
    EXPECT_FALSE(Contains(host.lines, "  Broken"));
    EXPECT_EQ(host.lines[host.lines.size() - 2], plugin.string());
    EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
    EXPECT_EQ(Carrier(dict, "070511"), "<absent>");
    const Lines tail(host.events.end() - 4, host.events.end());
    EXPECT_EQ(tail, (Lines{"hide", "status:", "end-update", "idle"}));

    // Read on its own, the plug-in is named in the same words, and the progress is put away (the endless
    // loop has shown that once, its seconds of waiting are not spent twice).
    if (std::string(broken.name) == "loop")
        return;
    RecordingHost single;
    try {
        zarn::LoadDictionaryFile(dict, single, plugin);
        FAIL() << "the broken plug-in went unnoticed";
    } catch (const zarn::PluginLoadError& error) {
        ExpectReason(error.what(), ReadFailed(plugin) + broken.reason, broken.whole);
    }
    ASSERT_GE(single.events.size(), 2u);
    EXPECT_EQ(Lines(single.events.end() - 2, single.events.end()), (Lines{"hide", "status:"}));
}

INSTANTIATE_TEST_SUITE_P(Reader, BrokenPlugin, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(Reader, EveryBrokenPluginOfAFolderIsNamedOnALineOfItsOwn)
{
    const fs::path folder = kFixtures / "broken" / "several";
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder);
    EXPECT_EQ(report.loaded, 1);
    const std::string what = zarn::FailureMessages(report);
    const std::string first = ReadFailed(folder / Lib("a_null"));
    const std::string second = ReadFailed(folder / Lib("b_overflow4k")) + std::string(zarn::messages::kPluginOverflow);
    EXPECT_EQ(what.substr(0, first.size()), first) << what;
    EXPECT_EQ(what.substr(what.size() - second.size() - 1), "\n" + second) << what;
    EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
}

// A folder of many plug-ins with long paths (together longer than a Windows command line holds) is read
// whole, each plug-in once, by a reader of its own.
TEST(Reader, AFolderLongerThanOneCommandLineIsReadWhole)
{
    const fs::path folder = fs::temp_directory_path() / "zarn_reader_batches";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string longName(180, 'p');
    constexpr int kPlugins = 150;  // about 190 characters each: 28,000 and more, past 32,767 / 1.2
    for (int i = 0; i < kPlugins; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        fs::copy_file(kFixtures / "mixed" / Lib("a_first"), folder / Lib(number + longName));
    }

    TZarnTreeArrayString dict;
    RecordingHost host;
    EXPECT_EQ(zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder).loaded, kPlugins);
    EXPECT_EQ(Carrier(dict, "090123"), "FIRST");
    EXPECT_EQ(Carrier(dict, "090124"), "ONLY-FIRST");
    fs::remove_all(folder);
}

// A plug-in that crashes part-way, after whole frames of its rows have reached the program: none of them
// stays, its lines are not on the page, and the next plug-in is read.
TEST(Reader, PluginThatCrashesPartWayLeavesNoneOfItsRows)
{
    const fs::path folder = kFixtures / "broken" / "midway";
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder);
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].path, folder / Lib("a_midway"));
    ExpectReason(report.failed[0].reason, std::string(zarn::messages::kPluginCrashed[0]), false);
    EXPECT_GT(std::count(host.events.begin(), host.events.end(), "step"), 60000)
        << "the rows before the crash never reached the program: the case shows nothing";
    for (const char* key : {"070900000", "070989999"})
        EXPECT_EQ(Carrier(dict, key), "<absent>") << key;
    EXPECT_FALSE(Contains(host.lines, "  Midway"));
    EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
    EXPECT_EQ(report.loaded, 1);
}

// A plug-in cut short, as a copy that stopped halfway: the system's loader would map pages past the end of
// the file and the reader would die of SIGBUS. It is refused before it is loaded and named as a plug-in
// that failed (a batch job must not lose its answers without a word), and the next one is read.
TEST(Reader, TruncatedCopyIsRefusedBeforeItIsLoadedAndNamed)
{
    const fs::path whole = kFixtures / "mixed" / Lib("a_first");
    const auto size = static_cast<std::size_t>(fs::file_size(whole));
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), size);

    const fs::path folder = kFixtures / "truncated";
    fs::create_directories(folder);
    fs::remove(folder / Lib("b_next"));  // (MinGW's copy_file does not overwrite)
    fs::copy_file(kFixtures / "mixed" / Lib("b_second"), folder / Lib("b_next"));
    for (const std::size_t cut : {std::size_t{4096}, std::size_t{100}, std::size_t{1000}, size / 2}) {
        std::ofstream(folder / Lib("a_cut"), std::ios::binary | std::ios::trunc).write(bytes.data(), cut);
        TZarnTreeArrayString dict;
        RecordingHost host;
        const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder);
        EXPECT_EQ(report.loaded, 1) << cut;
        ASSERT_EQ(report.failed.size(), 1u) << cut;
        EXPECT_EQ(report.failed[0].reason, zarn::messages::kTruncated) << cut;
        EXPECT_EQ(host.lines[host.lines.size() - 2], (folder / Lib("a_cut")).string()) << cut;
        EXPECT_TRUE(Contains(host.lines, (folder / Lib("b_next")).string())) << cut;
        EXPECT_EQ(Carrier(dict, "090123"), "SECOND") << cut;
        EXPECT_EQ(Carrier(dict, "090124"), "<absent>") << cut;
    }
}

// The current folder changed for the scope: folders named relative to it.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : FBefore(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(FBefore); }

private:
    fs::path FBefore;
};

// The rows of the fixtures that are slow: "1" and the index in eight digits, "SLOW".
void ExpectSlowRows(const TZarnTreeArrayString& dict, int count, const std::string& where)
{
    for (int i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "1%08d", i);
        EXPECT_EQ(Carrier(dict, key), "SLOW") << where << " " << key;
    }
}

// Three rows at 2 s each: more than the silence limit in all, but never that long without a row.
TEST(Reader, SlowPluginThatKeepsSendingIsRead)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", kFixtures / "slow");
    EXPECT_EQ(report.loaded, 1) << zarn::FailureMessages(report);
    ExpectSlowRows(dict, 3, "slow3");
}

// A host that stops the load after a moment, as the progress panel's button does.
class CancellingHost : public RecordingHost {
public:
    bool CancelRequested() override
    {
        return std::chrono::steady_clock::now() - FStart > std::chrono::milliseconds(300);
    }

private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

// A window whose progress panel's button is pressed after a moment.
class ClickingWindowHost : public zarn::WindowLoaderHost {
public:
    int pumped = 0;

protected:
    void PumpDuringLoad() override
    {
        if (++pumped == 3)
            RequestCancel();
    }
    void DrawInfoPage(const std::vector<std::string>&) override {}
    void DrawShowProgress(int) override {}
    void DrawHideProgress() override {}
    void ShowBusy(bool) override {}
};

// Ten million rows at one a millisecond would take three hours: the host can stop it, and on its own it
// ends at the bound on one plug-in's reading (a shorter one here).
TEST(Reader, EndlessTrickleIsStoppedByTheHostOrAtTheBound)
{
    const fs::path folder = kFixtures / "trickle";
    TZarnTreeArrayString dict;
    CancellingHost host;
    try {
        zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder);
        FAIL() << "the trickle went on";
    } catch (const zarn::LoadCancelled& cancelled) {
        EXPECT_EQ(std::string(cancelled.what()), zarn::messages::kLoadCancelled);
    }
    const Lines tail(host.events.end() - 4, host.events.end());
    EXPECT_EQ(tail, (Lines{"hide", "status:", "end-update", "idle"}));
    CancellingHost single;
    EXPECT_THROW(zarn::LoadDictionaryFile(dict, single, folder / Lib("trickle")), zarn::LoadCancelled);
    // A window's button, twice: the second load is not stopped by the first click before it is pressed.
    ClickingWindowHost window;
    for (int load = 1; load <= 2; ++load) {
        EXPECT_THROW(zarn::LoadDictionaries(dict, window, "ZarnNorvane", folder), zarn::LoadCancelled);
        EXPECT_EQ(window.pumped, 3);
        window.EndLoad();
        window.pumped = 0;
    }

    zarn::TZarnReaderSession session({folder / Lib("trickle")}, {},
                                     zarn::ReaderLimits{std::chrono::seconds(5), std::chrono::seconds(1)});
    zarn::TZarnReaderProcess& reader = session.ReaderFor(0);
    EXPECT_EQ(reader.Next().type, zarn::reader::Frame::Header);
    try {
        for (;;)
            ASSERT_EQ(reader.Next().type, zarn::reader::Frame::Rows);
    } catch (const zarn::ReaderFailure& failure) {
        EXPECT_EQ(std::string(failure.what()), Joined(zarn::messages::kPluginTooLong, "1"));
    }
}

// A plug-in hostile to the reader that reads it (rogue/CASE/a_CASE), and what it comes to: read, or named
// with this reason. Its neighbour b_next takes 1.5 s, during which anything the rogue left behind in a
// shared reader would have shown and been blamed on it.
struct RogueCase {
    const char* name;
    std::string reason;  // empty: the plug-in is read
    bool whole = true;
};

const RogueCase kRogueCases[] = {
    {"late", ""},    // its fault would come 1 s after loading: its reader has ended cleanly by then
    {"forker", ""},  // its child forges frames 0.3 s later, into no stream that is read any more
    {"forkcrash", std::string(zarn::messages::kPluginCrashed[0]), false},  // a crash, though its child holds the pipe
    {"chdir", ""},   // read from a folder named relative to the current one
    {"printf", ""},  // what it prints and writes to standard output never reaches the stream
    {"forge", std::string(zarn::messages::kReaderBroken)},  // its forged frame breaks its own stream only
    {"exit", Joined(zarn::messages::kPluginExited, "exit status 0")},
};

void PrintTo(const RogueCase& rogue, std::ostream* out)
{
    *out << rogue.name;
}

// The process ids a forking fixture wrote (its child, then the reader), once it has written them.
std::vector<long> WaitForPidFile(const fs::path& file)
{
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(file);
        long child = 0, reader = 0;
        if (in >> child >> reader)
            return {child, reader};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

#ifndef _WIN32
// Whether the process has gone (or is only waiting to be collected by whoever inherited it), within 3 s.
bool Gone(long pid)
{
    for (int i = 0; i < 300; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find(") Z ") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
#endif

class RoguePlugin : public testing::TestWithParam<RogueCase> {};

TEST_P(RoguePlugin, HarmsItsOwnReadingOnly)
{
    const RogueCase& rogue = GetParam();
    const fs::path folder = fs::path("rogue") / rogue.name;
    const fs::path plugin = folder / Lib(std::string("a_") + rogue.name);
    const fs::path pidFile = fs::absolute(kFixtures / (std::string(rogue.name) + ".pids"));
    fs::remove(pidFile);
#ifndef _WIN32
    setenv("ZARN_FIXTURE_PIDFILE", pidFile.c_str(), 1);
#endif
    const InFolder inFixtures(kFixtures);
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", folder);
    if (rogue.reason.empty()) {
        EXPECT_EQ(report.loaded, 2) << zarn::FailureMessages(report);
    } else {
        ASSERT_EQ(report.failed.size(), 1u) << "the rogue plug-in went unnoticed";
        ExpectReason(zarn::FailureMessage(report.failed[0]), ReadFailed(plugin) + rogue.reason, rogue.whole);
        EXPECT_EQ(report.loaded, 1);
    }
    EXPECT_EQ(Carrier(dict, "070519"), rogue.reason.empty() ? "HOSTILE" : "<absent>");
    EXPECT_TRUE(Contains(host.lines, (folder / Lib("b_next")).string()));
    ExpectSlowRows(dict, 3, rogue.name);
#ifndef _WIN32
    unsetenv("ZARN_FIXTURE_PIDFILE");
    if (std::string(rogue.name) == "forker") {  // its child ended with the reader, 30 s early
        const std::vector<long> pids = WaitForPidFile(pidFile);
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_TRUE(Gone(pids[0])) << pids[0];
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Reader, RoguePlugin, testing::ValuesIn(kRogueCases),
                         [](const testing::TestParamInfo<RogueCase>& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A descriptor the program itself was given open (by a test runner, say) reaches no plug-in: a forger
// that writes into every descriptor would otherwise block on this full pipe, which nobody reads.
TEST(Reader, APluginReachesNoDescriptorOfTheProgramsParent)
{
    int full[2];
    ASSERT_EQ(pipe(full), 0);  // inherited by every program started, as a parent's descriptor would be
    const int flags = fcntl(full[1], F_GETFL);
    fcntl(full[1], F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(4096, 'x');
    while (write(full[1], chunk.data(), chunk.size()) > 0) {
    }
    fcntl(full[1], F_SETFL, flags);
    const InFolder inFixtures(kFixtures);
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, "ZarnNorvane", fs::path("rogue") / "forge");
    close(full[0]);
    close(full[1]);
    ASSERT_EQ(report.failed.size(), 1u);
    ExpectReason(zarn::FailureMessage(report.failed[0]),
                 ReadFailed(fs::path("rogue") / "forge" / Lib("a_forge")) + std::string(zarn::messages::kReaderBroken),
                 true);
    EXPECT_EQ(report.loaded, 1);
}
#endif

#ifndef _WIN32
// The program is killed while a plug-in hangs: the reader does not spin on under another parent, and the
// child the plug-in forked does not live on either.
TEST(Reader, ReaderAndItsPluginsChildrenEndWithTheProgram)
{
    const fs::path pidFile = fs::absolute(kFixtures / "hang_forker.pids");
    fs::remove(pidFile);
    setenv("ZARN_FIXTURE_PIDFILE", pidFile.c_str(), 1);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        TZarnTreeArrayString dict;
        RecordingHost host;
        try {
            zarn::LoadDictionaries(dict, host, "ZarnNorvane", kFixtures / "hang_forker");
        } catch (...) {
        }
        _exit(0);
    }
    unsetenv("ZARN_FIXTURE_PIDFILE");
    const std::vector<long> pids = WaitForPidFile(pidFile);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(Gone(pids[1])) << "the reader " << pids[1];
    EXPECT_TRUE(Gone(pids[0])) << "the plug-in's child " << pids[0];
    for (const long pid : pids)  // (when they did live on, they do not spin on after the test)
        kill(static_cast<pid_t>(pid), SIGKILL);
}
#else
// Run by the test below as a program of its own: loads the plug-in that hangs until it is killed.
TEST(Reader, DISABLED_HelperLoadsAPluginThatHangs)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    zarn::LoadDictionaries(dict, host, "ZarnNorvane", kFixtures / "hang_forker");
}

// The program is killed while a plug-in hangs: the reader's job goes with the program's handle to it.
TEST(Reader, ReaderEndsWithTheProgram)
{
    const fs::path pidFile = fs::absolute(kFixtures / "hang_forker.pids");
    fs::remove(pidFile);
    SetEnvironmentVariableW(L"ZARN_FIXTURE_PIDFILE", pidFile.c_str());
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    std::wstring command =
        L"\"" + self + L"\" --gtest_also_run_disabled_tests --gtest_filter=Reader.DISABLED_HelperLoadsAPluginThatHangs";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    const BOOL started =
        CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program);
    SetEnvironmentVariableW(L"ZARN_FIXTURE_PIDFILE", nullptr);
    ASSERT_TRUE(started) << GetLastError();
    CloseHandle(program.hThread);
    const std::vector<long> pids = WaitForPidFile(pidFile);
    TerminateProcess(program.hProcess, 9);
    WaitForSingleObject(program.hProcess, INFINITE);
    CloseHandle(program.hProcess);
    ASSERT_EQ(pids.size(), 2u);
    const HANDLE reader = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pids[1]));
    if (reader == nullptr)
        return;  // gone already
    EXPECT_EQ(WaitForSingleObject(reader, 3000), WAIT_OBJECT_0) << "the reader " << pids[1] << " lives on";
    TerminateProcess(reader, 9);
    CloseHandle(reader);
}
#endif

}  // namespace
