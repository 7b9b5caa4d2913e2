// Plug-ins that would take the program down if it read them itself: read in the reader program, each is
// named in the load's report, none of its rows stay, and the plug-ins after it are read all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnReaderProcess.h"
#include "recording_host.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

const fs::path kFixtures = ZARN_FIXTURE_DIR;

std::string Lib(const std::string& stem)
{
    return stem + ZARN_PLUGIN_SUFFIX;
}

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

// One reader takes as many plug-ins as its command line holds; the next one goes on where it stopped.
TEST(Reader, BatchesFollowTheCommandLineBudget)
{
    const std::vector<fs::path> plugins{fs::path(std::string(7, 'a')), fs::path(std::string(7, 'b')),
                                        fs::path(std::string(27, 'c')), fs::path(std::string(7, 'd'))};
    // Each path counts its length and 3: 10, 10, 30, 10.
    EXPECT_EQ(zarn::ReaderBatchEnd(plugins, 0, 20), 2u);  // 10 < 20: one more; 20 is not below 20
    EXPECT_EQ(zarn::ReaderBatchEnd(plugins, 0, 21), 3u);
    EXPECT_EQ(zarn::ReaderBatchEnd(plugins, 2, 5), 3u);  // a path longer than the budget still goes alone
    EXPECT_EQ(zarn::ReaderBatchEnd(plugins, 1, 1000), 4u);
    EXPECT_EQ(zarn::ReaderBatchEnd(plugins, 4, 1000), 4u);
    EXPECT_EQ(zarn::ReaderBatchEnd(plugins, 0), 4u);
}

// A folder whose plug-ins' paths pass the budget is read by several readers, every plug-in once.
TEST(Reader, AFolderLongerThanOneCommandLineIsReadWhole)
{
    const fs::path folder = fs::temp_directory_path() / "zarn_reader_batches";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string longName(180, 'p');
    constexpr int kPlugins = 150;  // about 190 characters each: 28,000 and more, past 24,000
    for (int i = 0; i < kPlugins; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        fs::copy_file(kFixtures / "mixed" / Lib("a_first"), folder / Lib(number + longName));
    }
    std::vector<fs::path> plugins;
    for (const auto& entry : fs::directory_iterator(folder))
        plugins.push_back(entry.path());
    std::sort(plugins.begin(), plugins.end());
    ASSERT_LT(zarn::ReaderBatchEnd(plugins, 0), plugins.size()) << "the folder fits one command line";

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

}  // namespace
