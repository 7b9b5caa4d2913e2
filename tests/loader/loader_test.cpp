/*
 * Runs the dictionary loader against folders of small fixture libraries and checks what it leaves
 * behind in three places: the dictionary, the host and the dynamic loader. The recording host
 * turns each call it gets into a text event, so the order of page lines, progress and clean-up can
 * be compared as a list. A scan of a folder brackets everything with busy and idle and writes the
 * heading before it reads any file; reading a single file does neither. Failures must still unload
 * the library and close the progress display before the exception reaches the caller.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZarnLoader.h"
#include "ZarnTextCodec.h"
#include "recording_host.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

const fs::path kFixtures = ZARN_FIXTURE_DIR;
const std::string kTitle = "ZarnNorvane";

// The six lines every information page starts with.
Lines Heading() {
    return {"\x5b\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x8f\xee\x95\xf1\x5d",  // [アプリケーション情報]
            "ZarnNorvane Version 0.9.0.5",
            zarn::ToCp932(ZARN_TEST_LEGAL_COPYRIGHT),
            zarn::GetVersionValue("Comments"),
            "",
            "\x5b\x8c\x9f\x8d\xf5\x83\x66\x81\x5b\x83\x5e\x8f\xee\x95\xf1\x5d"};  // [検索データ情報]
}

Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Whether the dynamic loader still holds the library (RTLD_NOLOAD opens nothing new).
bool StillLoaded(const fs::path& path) {
    // A successful probe takes a reference of its own, which is given back at once; otherwise
    // asking would itself keep the library loaded and spoil later checks.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// Gives the state's number in angle brackets when there is no value, so a missing key shows up as
// a readable mismatch instead of an exception that ends the test.
std::string Carrier(const TZarnTreeArrayString& dict, const std::string& key) {
    return dict.GetState(key) == ksValue ? std::string(dict.GetString(key)) : "<" + std::to_string(dict.GetState(key)) + ">";
}

TEST(VersionValue, AnswersTheCompiledInBlockAndNothingElse) {
    EXPECT_EQ(zarn::GetVersionValue("FileVersion"), "0.9.0.5");
    EXPECT_EQ(zarn::GetVersionValue("ProductVersion"), "1.0.0.0");
    EXPECT_EQ(zarn::GetVersionValue("ProductName"), "Norvane");
    EXPECT_EQ(zarn::GetVersionValue("LegalCopyright"), zarn::ToCp932(ZARN_TEST_LEGAL_COPYRIGHT));
    EXPECT_FALSE(zarn::GetVersionValue("Comments").empty());
    // Lookup is exact: "fileversion" differs from a known name only in case and still gives an
    // empty string, just as an unknown name does.
    for (const char* absent : {"CompanyName", "InternalName", "fileversion", ""}) {
        EXPECT_EQ(zarn::GetVersionValue(absent), "") << absent;
    }
}

TEST(Loader, EmptyTableGivesItsFourLinesAndAddsNothing) {
    TZarnTreeArrayString dict;
    RecordingHost host;
    zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "empty");

    const std::string path = (kFixtures / "empty" / "zero.so").string();
    Lines expected{"busy", "begin-update", "clear"};
    for (const std::string& line : Heading()) expected.push_back("line:" + line);
    // The path stands alone and the three lines about the data set are indented by two spaces.
    // Progress is opened and closed even for 0 rows, but no step is reported in between. Hiding
    // the progress and emptying the status come before the end of the update, and idle is last.
    expected.insert(expected.end(), {"line:" + path, "line:  Zero", "line:  2005/08/24",
                                     "line:  http://example.invalid/zero.htm", "show:0",
                                     "status:  zero.so (Zero) \x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86...",  // を読み込み中...
                                     "hide", "status:", "end-update", "idle"});
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(dict.Root().ChildCount(), 0u);
    EXPECT_FALSE(StillLoaded(path));
}

TEST(Loader, MixedFolderKeepsOnlyPluginsAndTheLaterOneWins) {
    TZarnTreeArrayString dict;
    RecordingHost host;
    // A trailing separator on the folder gives the same paths.
    for (const fs::path& folder : {kFixtures / "mixed", kFixtures / "mixed/"}) {
        // The loader adds to whatever the dictionary holds, so it is emptied between the passes to
        // keep the second from leaning on rows of the first. The host is not replaced: its lines
        // must match one page, not two.
        dict.Clear();
        zarn::LoadDictionaries(dict, host, kTitle, folder);

        const std::string dir = (kFixtures / "mixed").string() + "/";
        EXPECT_EQ(host.lines, Concat(Heading(), {dir + "a_first.so", "  First", "  2005/09/03",
                                                 "  http://example.invalid/first.htm", dir + "b_second.so",
                                                 "  \x82\x6f\x82\x67\x82\x72", "  2000/01/01",
                                                 "  http://example.invalid/second.htm"}));
        // Both files have a row for 090123 and b_second.so is read after a_first.so, so its value
        // replaces the earlier one. 090124 is only in the first file and survives the second. The
        // value of 080100 is a two-byte code page 932 character that must arrive unchanged.
        EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
        EXPECT_EQ(Carrier(dict, "090124"), "ONLY-FIRST");
        EXPECT_EQ(Carrier(dict, "080100"), "\x82\x61");
        EXPECT_EQ(dict.GetState("070500"), ksAbsent) << "the library without getURL added rows";
        EXPECT_EQ(dict.GetState("070501"), ksAbsent) << "a plug-in below the folder was read";
        for (const char* name : {"a_first.so", "b_second.so", "c_nourl.so"}) {
            EXPECT_FALSE(StillLoaded(kFixtures / "mixed" / name)) << name;
        }
    }
}

// The host hears of each data set once its rows are all in, with what the page shows of it; a library
// that is no plug-in, or one that fails midway (negative count), is never reported.
TEST(Loader, EachDataSetReadIsReportedOnceWithItsDate) {
    struct DatesHost : RecordingHost {
        std::vector<std::string> read;
        void DataSetRead(const zarn::DataSetInfo& info) override { read.push_back(info.path + "|" + info.date); }
    };
    TZarnTreeArrayString dict;
    DatesHost mixed;
    zarn::LoadDictionaries(dict, mixed, kTitle, kFixtures / "mixed");
    const std::string dir = (kFixtures / "mixed").string() + "/";
    EXPECT_EQ(mixed.read, (Lines{dir + "a_first.so|2005/09/03", dir + "b_second.so|2000/01/01"}));

    DatesHost negative;
    // The failing file has its four lines on the page by the time the exception is thrown, yet it
    // must not count as a data set that was read.
    EXPECT_THROW(zarn::LoadDictionaries(dict, negative, kTitle, kFixtures / "negative"), zarn::PluginLoadError);
    EXPECT_TRUE(negative.read.empty());
}

TEST(Loader, ReloadingGivesTheSamePageAndDictionary) {
    TZarnTreeArrayString dict;
    RecordingHost first, second;
    zarn::LoadDictionaries(dict, first, kTitle, kFixtures / "mixed");
    dict.Clear();
    zarn::LoadDictionaries(dict, second, kTitle, kFixtures / "mixed");
    // Compares the full event sequences, not just the page, so a library left loaded or state kept
    // from the first run would show if it changed any call to the host.
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
}

TEST(Loader, MissingFolderGivesTheHeadingOnly) {
    TZarnTreeArrayString dict;
    RecordingHost host;
    // A folder that does not exist is treated like one without plug-ins: no exception, and the
    // page still gets its six heading lines.
    zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "no-such-folder");
    EXPECT_EQ(host.lines, Heading());
    EXPECT_EQ(dict.Root().ChildCount(), 0u);
}

TEST(Loader, CandidatesThatAreNoPluginLeaveNoTrace) {
    for (const fs::path& path : {kFixtures / "mixed" / "c_nourl.so", kFixtures / "mixed" / "notlib.so",
                                 kFixtures / "mixed" / "sub.so", kFixtures / "mixed" / "absent.so"}) {
        TZarnTreeArrayString dict;
        RecordingHost host;
        // A file that is not a plug-in is an ordinary outcome, reported by false. The host must
        // not have been called at all by then, so the decision has to fall before the first page
        // line is written.
        EXPECT_FALSE(zarn::LoadDictionaryFile(dict, host, path)) << path;
        EXPECT_TRUE(host.events.empty()) << path;
        EXPECT_EQ(dict.Root().ChildCount(), 0u) << path;
    }
}

TEST(Loader, NegativeCountStopsTheScanAndCleansUp) {
    TZarnTreeArrayString dict;
    RecordingHost host;
    const fs::path plugin = kFixtures / "negative" / "neg.so";
    try {
        zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "negative");
        FAIL() << "a negative count was accepted";
    } catch (const zarn::PluginLoadError& error) {
        // The message has to carry both the full path and the offending count, since one scan may
        // go through many files.
        EXPECT_NE(std::string(error.what()).find(plugin.string()), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("-1"), std::string::npos) << error.what();
    }
    // The plug-in's four lines are on the page; the progress never showed; the file's own clean-up and
    // then the scan's undid everything.
    const Lines tail(host.events.end() - 10, host.events.end());
    EXPECT_EQ(tail, (Lines{"line:" + plugin.string(), "line:  Negative", "line:  2005/08/24",
                           "line:  http://example.invalid/negative.htm", "hide", "status:", "hide", "status:",
                           "end-update", "idle"}));
    EXPECT_FALSE(StillLoaded(plugin));
    EXPECT_EQ(dict.Root().ChildCount(), 0u);
}

TEST(Loader, FailureWhileReadingRowsNamesTheFileAndUnloads) {
    TZarnTreeArrayString dict;
    RecordingHost host;
    // Makes the host itself fail during the progress steps, while the library is open and rows are
    // going in.
    host.stepsBeforeFailure = 1;
    const fs::path plugin = kFixtures / "mixed" / "a_first.so";
    try {
        zarn::LoadDictionaryFile(dict, host, plugin);
        FAIL() << "the host's failure was swallowed";
    } catch (const zarn::PluginLoadError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(plugin.string()), std::string::npos) << what;
        // The host's own error text is kept inside the PluginLoadError, next to the path, so the
        // cause is not lost when the exception is replaced.
        EXPECT_NE(what.find("progress display failed"), std::string::npos) << what;
    }
    // Only one hide and status pair appears here and no end-update or idle, because the file is
    // read directly, without the scan around it.
    const Lines tail(host.events.end() - 3, host.events.end());
    EXPECT_EQ(tail, (Lines{"step", "hide", "status:"}));
    EXPECT_FALSE(StillLoaded(plugin));
    // Rows are not rolled back on failure. A caller that catches the exception holds a partly
    // filled dictionary and has to clear it if it wants all or nothing.
    EXPECT_EQ(Carrier(dict, "090123"), "FIRST") << "the row read before the failure stays";
}

TEST(Loader, PluginFolderIsBesideTheExecutable) {
    // Linux's link to the running program gives an independent answer to compare with. The plug-in
    // folder follows the executable's location, not the current directory.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(zarn::ExecutableDir(), self.parent_path());
    EXPECT_EQ(zarn::DefaultPluginDir(), self.parent_path() / "dll");
    EXPECT_EQ(zarn::PluginMask(), "*.so");
}

}  // namespace
