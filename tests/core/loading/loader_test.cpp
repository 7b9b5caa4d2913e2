/*
 * Runs the dictionary loader against folders of fixture plug-ins and checks what comes out in
 * three places: the dictionary's rows, the events and page lines a RecordingHost collects, and the
 * returned report or thrown error. Most tests go through LoadDictionaries, which takes a folder,
 * writes the page and lists refused plug-ins in its report. The others call LoadDictionaryFile on
 * one path, which returns false for something that is no plug-in and throws PluginLoadError when a
 * plug-in fails. Page lines are CP932 bytes, while report reasons and error texts are compared as
 * UTF-8, so expectations pass through ToCp932 where they move from one to the other. Several tests
 * also check that the library is unloaded afterwards, and a few create files, change the current
 * folder or fork, so they must put those things back themselves.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ZarnLoader.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"
#include "ZarnVersion.h"
#include "fixture_names.h"
#include "recording_host.h"

namespace {

const std::string kTitle = "ZarnNorvane";
// The native separator is a wide character on Windows, hence the cast. Expected page paths are
// built from strings with it, because the page shows native paths.
const std::string kSeparator(1, static_cast<char>(fs::path::preferred_separator));

// The six lines every information page starts with.
Lines Heading()
{
    // The macros are string literals joined at compile time. The page's first data set therefore
    // starts at host.lines[6], an index that other tests rely on.
    return {
        "\x5b\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x8f\xee\x95\xf1\x5d",  // [アプリケーション情報]
        "ZarnNorvane Version " ZARN_TEST_VERSION,
        zarn::ToCp932(ZARN_TEST_LEGAL_COPYRIGHT),
        zarn::GetVersionValue("Comments"),
        "",
        "\x5b\x8c\x9f\x8d\xf5\x83\x66\x81\x5b\x83\x5e\x8f\xee\x95\xf1\x5d"};  // [検索データ情報]
}

// The first list is taken by value, so a temporary such as Heading() can be extended and returned
// without touching a list the caller keeps.
Lines Concat(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Whether the dynamic loader still holds the library (RTLD_NOLOAD and GetModuleHandle open nothing new).
bool StillLoaded(const fs::path& path)
{
#ifdef _WIN32
    // GetModuleHandleW does not raise the library's reference count, so there is nothing to
    // release here, unlike in the POSIX branch.
    return GetModuleHandleW(fs::absolute(path).c_str()) != nullptr;
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen takes a reference even with RTLD_NOLOAD. Without this dlclose the check
    // itself would keep the library loaded and spoil later checks of the same path.
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
#endif
}

// Gives the carrier stored under a key, or the numeric state in angle brackets when the key holds
// no value. A failed comparison then shows which state was found instead of an empty text.
std::string Carrier(const TZarnTreeArrayString& dict, const std::string& key)
{
    return dict.GetState(key) == ksValue ? std::string(dict.GetString(key))
                                         : "<" + std::to_string(dict.GetState(key)) + ">";
}

TEST(VersionValue, AnswersTheCompiledInBlockAndNothingElse)
{
    EXPECT_EQ(zarn::GetVersionValue("FileVersion"), ZARN_TEST_VERSION);
    EXPECT_EQ(zarn::GetVersionValue("ProductVersion"), "1.0.0.0");
    EXPECT_EQ(zarn::GetVersionValue("ProductName"), "Norvane");
    EXPECT_EQ(zarn::GetVersionValue("LegalCopyright"), zarn::ToCp932(ZARN_TEST_LEGAL_COPYRIGHT));
    EXPECT_FALSE(zarn::GetVersionValue("Comments").empty());
    // The lookup is exact: "fileversion" differs from a known name only in case and still gives an
    // empty text, as do unknown names and the empty name.
    for (const char* absent : {"CompanyName", "InternalName", "fileversion", ""}) {
        EXPECT_EQ(zarn::GetVersionValue(absent), "") << absent;
    }
}

TEST(Loader, EmptyTableGivesItsFourLinesAndAddsNothing)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "empty");

    const std::string path = (kFixtures / "empty" / Lib("zero")).string();
    // The whole event sequence is compared, so the order counts: the page is cleared between
    // begin-update and the first line, and "hide", an empty status, "end-update" and "idle" close
    // the load. A count of 0 gives "show:0" and no step events.
    Lines expected{"busy", "begin-update", "clear"};
    for (const std::string& line : Heading())
        expected.push_back("line:" + line);
    // The data set's lines go onto the page once its rows are in.
    expected.insert(
        expected.end(),
        {"show:0",
         "status:  " + Lib("zero") + " (Zero) \x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86...",  // を読み込み中...
         "line:" + path, "line:  Zero", "line:  2005/08/24", "line:  http://example.invalid/zero.htm", "hide",
         "status:", "end-update", "idle"});
    EXPECT_EQ(host.events, expected);
    EXPECT_EQ(dict.Root().ChildCount(), 0u);
    EXPECT_FALSE(StillLoaded(path));
}

// The files that are no plug-in are listed after the data sets with the reason, and are no failure.
TEST(Loader, MixedFolderKeepsOnlyPluginsAndTheLaterOneWins)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    // A trailing separator on the folder gives the same paths.
    for (const fs::path& folder : {kFixtures / "mixed", kFixtures / "mixed/"}) {
        const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, kTitle, folder);

        const std::string dir = (kFixtures / "mixed").string() + kSeparator;
        const Lines dataSets =
            Concat(Heading(), {dir + Lib("a_first"), "  First", "  2005/09/03", "  http://example.invalid/first.htm",
                               dir + Lib("b_second"), "  \x82\x6f\x82\x67\x82\x72", "  2000/01/01",
                               "  http://example.invalid/second.htm"});
        // The six extra lines are a blank one, the heading of the list, and a path with its reason
        // for each of the two skipped files. With 6 heading lines and 2 times 4 data set lines,
        // the page has 20 lines.
        ASSERT_EQ(host.lines.size(), dataSets.size() + 6);
        EXPECT_EQ(Lines(host.lines.begin(), host.lines.begin() + dataSets.size()), dataSets);
        EXPECT_EQ(Lines(host.lines.begin() + dataSets.size(), host.lines.end() - 1),
                  (Lines{"", zarn::ToCp932("[読み込まなかったファイル]"), dir + Lib("c_nourl"),
                         zarn::ToCp932("  辞書プラグインの関数 getURL がありません"), dir + Lib("notlib")}));
        // Only the start of this reason is compared, since the rest is the system's own error
        // text. Searching backwards from position 0 finds the prefix only at the very beginning.
        EXPECT_EQ(host.lines.back().rfind(zarn::ToCp932("  ライブラリとして読み込めません: "), 0), 0u)
            << host.lines.back();
        EXPECT_EQ(report.loaded, 2);
        EXPECT_FALSE(report.AnyFailed());
        ASSERT_EQ(report.skipped.size(), 2u);
        EXPECT_EQ(report.skipped[0].path, kFixtures / "mixed" / Lib("c_nourl"));
        // Both plug-ins hold 090123. The files are read in name order, so b_second overwrites the
        // carrier from a_first, while 090124, which only a_first holds, survives.
        EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
        EXPECT_EQ(Carrier(dict, "090124"), "ONLY-FIRST");
        EXPECT_EQ(Carrier(dict, "080100"), "\x82\x61");
        EXPECT_EQ(dict.GetState("070500"), ksAbsent) << "the library without getURL added rows";
        EXPECT_EQ(dict.GetState("070501"), ksAbsent) << "a plug-in below the folder was read";
        for (const std::string& name : {Lib("a_first"), Lib("b_second"), Lib("c_nourl")}) {
            EXPECT_FALSE(StillLoaded(kFixtures / "mixed" / name)) << name;
        }
    }
}

TEST(Loader, PluginFolderWithAJapaneseNameIsRead)
{
    // The u8 literal gives the folder name as UTF-8 whatever the compiler's narrow character set
    // is. The expected line is likewise built from u8string, as string() would use the system's
    // own encoding on Windows.
    const fs::path dir = kFixtures / fs::path(u8"\u756a\u53f7\u8f9e\u66f8") / "dll";  // 番号辞書
    fs::create_directories(dir);
    fs::remove(dir / Lib("a_first"));  // (MinGW's copy_file does not overwrite)
    fs::copy_file(kFixtures / "mixed" / Lib("a_first"), dir / Lib("a_first"));
    TZarnTreeArrayString dict;
    RecordingHost host;
    zarn::LoadDictionaries(dict, host, kTitle, dir);
    EXPECT_EQ(Carrier(dict, "090123"), "FIRST");
    const std::u8string path = (dir / Lib("a_first")).u8string();
    ASSERT_GT(host.lines.size(), 6u);
    EXPECT_EQ(host.lines[6], zarn::ToCp932(std::string(path.begin(), path.end())));
}

// The host hears of each data set once its rows are all in, with what the page shows of it; a library
// that is no plug-in, or one that fails midway (negative count), is never reported.
TEST(Loader, EachDataSetReadIsReportedOnceWithItsDate)
{
    // Adds to the recorded events a list of "path|date" entries, one for each DataSetRead call, so
    // that both the order and the number of reports can be compared.
    struct DatesHost : RecordingHost {
        std::vector<std::string> read;
        void DataSetRead(const zarn::DataSetInfo& info) override { read.push_back(info.path + "|" + info.date); }
    };
    TZarnTreeArrayString dict;
    DatesHost mixed;
    zarn::LoadDictionaries(dict, mixed, kTitle, kFixtures / "mixed");
    const std::string dir = (kFixtures / "mixed").string() + kSeparator;
    // The dates come from day numbers: 38598.0 is shown as 2005/09/03, and 36526.75 as 2000/01/01
    // with its three quarters of a day dropped.
    EXPECT_EQ(mixed.read, (Lines{dir + Lib("a_first") + "|2005/09/03", dir + Lib("b_second") + "|2000/01/01"}));

    DatesHost negative;
    EXPECT_TRUE(zarn::LoadDictionaries(dict, negative, kTitle, kFixtures / "negative").AnyFailed());
    EXPECT_TRUE(negative.read.empty());
}

TEST(Loader, ReloadingGivesTheSamePageAndDictionary)
{
    TZarnTreeArrayString dict;
    RecordingHost first, second;
    zarn::LoadDictionaries(dict, first, kTitle, kFixtures / "mixed");
    // The dictionary is emptied in between, so the carrier checked at the end can only come from
    // the second load.
    dict.Clear();
    zarn::LoadDictionaries(dict, second, kTitle, kFixtures / "mixed");
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
}

TEST(Loader, NoPluginAtAllIsSaidOnThePageWithTheFolder)
{
    // 電話番号辞書がありません (no dictionary plug-in):
    const std::string said =
        "\x93\x64\x98\x62\x94\xd4\x8d\x86\x8e\xab\x8f\x91\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1"
        " (no dictionary plug-in): ";
    // A folder that does not exist and an empty path must both end in a normal page with one extra
    // line, not in an exception.
    for (const fs::path& folder : {kFixtures / "no-such-folder", fs::path()}) {
        TZarnTreeArrayString dict;
        RecordingHost host;
        EXPECT_EQ(zarn::LoadDictionaries(dict, host, kTitle, folder).loaded, 0);
        ASSERT_EQ(host.lines.size(), Heading().size() + 1) << folder;
        EXPECT_EQ(Lines(host.lines.begin(), host.lines.end() - 1), Heading());
        EXPECT_EQ(host.lines.back().substr(0, said.size()), said);
        // For the empty path the name shown begins with "dll". For the other folder its first
        // three characters are enough to prove that the folder follows the message.
        EXPECT_EQ(host.lines.back().substr(said.size(), 3), folder.empty() ? "dll" : folder.string().substr(0, 3));
        EXPECT_EQ(dict.Root().ChildCount(), 0u);
    }
    RecordingHost host;
    TZarnTreeArrayString dict;
    EXPECT_EQ(zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "mixed").loaded, 2);
}

TEST(Loader, CandidatesThatAreNoPluginLeaveNoTrace)
{
    // For these paths the single-file loader must return false without throwing and before it
    // sends the host any event. A caller can therefore try a path without first preparing the
    // display.
    for (const fs::path& path : {kFixtures / "mixed" / Lib("c_nourl"), kFixtures / "mixed" / Lib("notlib"),
                                 kFixtures / "mixed" / Lib("sub"), kFixtures / "mixed" / Lib("absent")}) {
        TZarnTreeArrayString dict;
        RecordingHost host;
        EXPECT_FALSE(zarn::LoadDictionaryFile(dict, host, path)) << path;
        EXPECT_TRUE(host.events.empty()) << path;
        EXPECT_EQ(dict.Root().ChildCount(), 0u) << path;
    }
}

// A plug-in the loader refuses costs that plug-in alone: its lines never reach the page, the progress is
// put away, the plug-ins after it are all read, and the end of the page names it with the reason.
TEST(Loader, RefusedPluginsCostThemselvesAlone)
{
    const fs::path folder = kFixtures / "refused";
    const std::string dir = folder.string() + kSeparator;
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, kTitle, folder);

    EXPECT_EQ(report.loaded, 2);
    // Listed in the order the files are read, which is also the order of report.failed. The
    // entries are prefixes, because the text printed for a NaN is not fixed here.
    const std::pair<const char*, std::string> failures[] = {
        {"b_nan", "日付が正しくありません: "},
        {"c_neg", "件数が負の値です: -1"},
        {"d_over", "件数 10000001 は多すぎます (上限 10000000 件)"},
    };
    ASSERT_EQ(report.failed.size(), std::size(failures));
    Lines page =
        Concat(Heading(), {dir + Lib("a_first"), "  First", "  2005/09/03", "  http://example.invalid/first.htm",
                           dir + Lib("e_second"), "  \x82\x6f\x82\x67\x82\x72", "  2000/01/01",
                           "  http://example.invalid/second.htm", "", zarn::ToCp932("[読み込めなかった電話番号辞書]")});
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        const auto& [stem, reason] = failures[i];
        EXPECT_EQ(report.failed[i].path, folder / Lib(stem));
        EXPECT_EQ(report.failed[i].reason.substr(0, reason.size()), reason);
        page.push_back(dir + Lib(stem));
        // The page carries the complete reason taken from the report, indented and converted to
        // CP932, so page and report cannot drift apart even where only a prefix was checked above.
        page.push_back("  " + zarn::ToCp932(report.failed[i].reason));
    }
    EXPECT_EQ(host.lines, page);
    EXPECT_EQ(zarn::FailureMessage(report.failed[1]),
              "「" + dir + Lib("c_neg") + "」の読み込みに失敗しました: 件数が負の値です: -1");
    EXPECT_EQ(Carrier(dict, "090123"), "SECOND");
    EXPECT_EQ(Carrier(dict, "090124"), "ONLY-FIRST");
    for (const char* key : {"070501", "070516"})
        EXPECT_EQ(dict.GetState(key), ksAbsent) << key;
    // Each refused plug-in hid the progress it might have shown; the load ends as every load ends.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "hide"), 4);
    EXPECT_EQ(Lines(host.events.end() - 4, host.events.end()), (Lines{"hide", "status:", "end-update", "idle"}));
}

TEST(Loader, FailureWhileReadingRowsNamesTheFileAndKeepsNoneOfItsRows)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    // Makes the host itself throw during the rows of a two-row table. The loader must wrap that
    // error with the plug-in's path, keep its text, and still put the progress and status away.
    host.stepsBeforeFailure = 1;
    const fs::path plugin = kFixtures / "mixed" / Lib("a_first");
    try {
        zarn::LoadDictionaryFile(dict, host, plugin);
        FAIL() << "the host's failure was swallowed";
    } catch (const zarn::PluginLoadError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(plugin.string()), std::string::npos) << what;
        EXPECT_NE(what.find("progress display failed"), std::string::npos) << what;
    }
    const Lines tail(host.events.end() - 3, host.events.end());
    EXPECT_EQ(tail, (Lines{"step", "hide", "status:"}));
    EXPECT_FALSE(StillLoaded(plugin));
    // Rows must not reach the caller's dictionary for good until the table has been read to its
    // end. Otherwise a failed plug-in would leave part of its carriers behind.
    EXPECT_EQ(dict.Root().ChildCount(), 0u) << "the row read before the failure stayed";
    EXPECT_TRUE(host.lines.empty()) << "the plug-in's lines stayed";
}

// Keys longer than the 15 bytes a line is looked up by can never match: they are cut where nothing is
// lost, every line gets the answer the whole keys give, and memory no longer grows with their length.
TEST(Loader, KeysLongerThanALineAreCutWithoutChangingAnyAnswer)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "cutkeys");
    ASSERT_EQ(report.loaded, 1);
    // Two of the three keys are counted, those of 16 and 255 digits. The key of exactly 15 digits
    // is within the limit and stays whole.
    EXPECT_EQ(host.lines.back(), zarn::ToCp932("  15 バイトより長いキー 2 件は照合に使われない部分を省きました"));

    TZarnTreeArrayString whole;  // the same rows, whole
    std::string tail;
    // Builds 240 digits which, behind the 15 leading ones, repeat the plug-in's key of 255 digits.
    // The reference dictionary is filled directly, so it bypasses the loader's cutting.
    for (int i = 0; i < 240; ++i)
        tail += static_cast<char>('0' + i % 10);
    whole.AddString("090111222333444", "FIFTEEN");
    whole.AddString("0902223334445556", "SIXTEEN");
    whole.AddString("090333444555666" + tail, "LONG");
    for (const char* line :
         {"090111222333444", "090-1112-2233-3444", "090222333444555", "0902223334445556", "090 2223 3344 4555 6",
          "090333444555666", "09033344455566", "0903334445556667", "090333", "0902", "090111222333445"}) {
        EXPECT_EQ(zarn::ResolveCarrier(dict, line), zarn::ResolveCarrier(whole, line)) << line;
    }
    // Shows why a long key keeps 16 bytes and not 15. Cut to 15, the key 0902223334445556 would
    // become exactly this line and answer SIXTEEN; with its 16th byte kept, the line ends one
    // digit short and stays unidentified.
    EXPECT_EQ(zarn::ResolveCarrier(dict, "090222333444555"), zarn::kUnidentified);

    // 40,000 distinct keys of 255 digits: no node lies deeper than one byte past what a line reaches.
    dict.Clear();
    RecordingHost longHost;
    ASSERT_EQ(zarn::LoadDictionaries(dict, longHost, kTitle, kFixtures / "longkeys").loaded, 1);
    EXPECT_EQ(longHost.lines.back(),
              zarn::ToCp932("  15 バイトより長いキー 40000 件は照合に使われない部分を省きました"));
    std::size_t deepest = 0;
    // Walks the tree with an explicit stack of nodes and depths, the root being depth 0, so the
    // walk needs no recursion however deep the tree might be.
    std::vector<std::pair<const TZarnTreeArrayNode*, std::size_t>> pending{{&dict.Root(), 0}};
    while (!pending.empty()) {
        // The entry is copied before pop_back; a reference would dangle as soon as the entry is
        // removed.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            pending.emplace_back(&node->ChildAt(i), depth + 1);
    }
    // Equality also guards the other side: a depth of 15 would mean that the byte protecting
    // against false matches was cut as well.
    EXPECT_EQ(deepest, 16u);
    // The line begins like the key of row 1 and has more digits than a line is looked up by, yet
    // it must not be taken for that key.
    EXPECT_EQ(zarn::ResolveCarrier(dict, "00001999999999999"), zarn::kUnidentified);
}

#ifndef _WIN32
// A file name holding a line break (or another control byte) is shown with '?' in its place, on the page
// and in the message, so it can never add a line of its own, such as a fake heading.
TEST(Loader, ControlBytesInPluginPathsAreShownAsQuestionMarks)
{
    const fs::path folder = kFixtures / "control-names";
    // Clears what an earlier run may have left behind, since a failed ASSERT returns before the
    // removal at the end.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The line breaks on both sides would put the bracketed text on a line of its own, where it
    // would look like the page's real heading.
    const std::string fake = "\n[検索データ情報]\n";
    fs::copy_file(kFixtures / "mixed" / Lib("a_first"), folder / ("a" + fake + Lib("first")));
    fs::copy_file(kFixtures / "negative" / Lib("neg"), folder / ("b\t" + fake + Lib("neg")));
    TZarnTreeArrayString dict;
    RecordingHost host;
    const zarn::LoadReport report = zarn::LoadDictionaries(dict, host, kTitle, folder);
    const std::string dir = folder.string() + kSeparator;
    const std::string shown = zarn::ToCp932("?[検索データ情報]?");
    EXPECT_EQ(
        host.lines,
        Concat(Heading(), {dir + "a" + shown + Lib("first"), "  First", "  2005/09/03",
                           "  http://example.invalid/first.htm", "", zarn::ToCp932("[読み込めなかった電話番号辞書]"),
                           dir + "b?" + shown + Lib("neg"), zarn::ToCp932("  件数が負の値です: -1")}));
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(zarn::FailureMessages(report).find('\n'), std::string::npos) << zarn::FailureMessages(report);
    EXPECT_EQ(Carrier(dict, "090123"), "FIRST");
    fs::remove_all(folder);
}
#endif

#ifdef _WIN32
// A DLL planted in the current folder (or beside an opened list) is never loaded for a plug-in: the
// plug-in that needs it fails to load instead, quietly, like any library that cannot be loaded.
TEST(Loader, DllPlantedInTheCurrentFolderIsNeverLoaded)
{
    const fs::path plugin = kFixtures / "needs_dep" / Lib("needs_dep");
    const fs::path before = fs::current_path();
    fs::current_path(kFixtures / "planted");
    // The fixture is sound: the system's unrestricted search finds the planted DLL here.
    HMODULE unrestricted = LoadLibraryW(fs::absolute(plugin).c_str());
    const bool foundByDefault = unrestricted != nullptr;
    // The trial load must be undone, or the planted DLL would still be mapped and the checks on
    // its module handle would say nothing about the loader.
    if (unrestricted != nullptr)
        FreeLibrary(unrestricted);
    ASSERT_EQ(GetModuleHandleW(L"zarn_planted.dll"), nullptr);

    TZarnTreeArrayString dict;
    RecordingHost host;
    EXPECT_FALSE(zarn::LoadDictionaryFile(dict, host, plugin));
    EXPECT_EQ(GetModuleHandleW(L"zarn_planted.dll"), nullptr);
    EXPECT_TRUE(host.events.empty());
    fs::current_path(before);
    // Checked last, after the current folder is restored. If the unrestricted search had not found
    // the DLL, the loader's refusal above would prove nothing.
    EXPECT_TRUE(foundByDefault) << "the planted DLL was not found even without the restriction";
}
#endif

TEST(Loader, PluginTextsAreClearedAndControlBytesMadeVisible)
{
    const fs::path plugin = kFixtures / "hostile" / Lib("texts");
    // The length byte promises 255 bytes and 5 are written, leaving 250. They appear as question
    // marks because the buffer is zeroed before the call and a zero counts as a control byte.
    const std::string unwritten(250, '?');  // bytes the length promised but the plug-in did not write
    // 制御文字 506 個を「?」に置き換えました: 1 in the summary, 250 in the address, 256 in the carriers
    const std::string count =
        "  " +
        zarn::ToCp932(
            "\u5236\u5fa1\u6587\u5b57 506 \u500b\u3092\u300c?\u300d\u306b\u7f6e\u304d\u63db\u3048\u307e\u3057\u305f");
    Lines firstEvents;
    // The second run must give identical events, which would fail if leftover memory from an
    // earlier call or load could show up in a text.
    for (int run = 0; run < 2; ++run) {
        TZarnTreeArrayString dict;
        RecordingHost host;
        zarn::LoadDictionaries(dict, host, kTitle, kFixtures / "hostile");
        EXPECT_EQ(host.lines,
                  Concat(Heading(), {plugin.string(), "  Ctl?", "  2005/08/24", "  http:" + unwritten, count}));
        // These carriers account for 255 replacements: one tab, a CR and an LF, one LF behind a
        // lead byte, one DEL, and 250 unwritten bytes. The row of 255 F's fills the buffer just
        // before the short text, so stale bytes would show as F instead of question marks.
        const std::pair<const char*, std::string> carriers[] = {
            {"070601", "A?B"},
            {"070602", "C??D"},
            {"070603", "\x81?"},  // a lone lead byte keeps its LF no more
            {"070604", "E?"},
            {"070605", std::string(255, 'F')},
            {"070606", "SHORT" + unwritten}};
        for (const auto& [key, carrier] : carriers) {
            EXPECT_EQ(Carrier(dict, key), carrier) << key;
            for (const char c : zarn::DecodeCp932(Carrier(dict, key))) {
                // The cast matters where char is signed: the UTF-8 bytes of a Japanese character
                // would be negative and so would count as below 0x20.
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << key;
            }
        }
        if (run == 0)
            firstEvents = host.events;
        EXPECT_EQ(host.events, firstEvents) << "the same plug-in gave another page";
    }
}

TEST(Loader, RowCountAboveTheLimitIsRefusedNamingTheFile)
{
    // One count is the largest a 32-bit signed number holds; the other is just one above the limit
    // of 10,000,000, which pins the boundary.
    for (const auto& [name, count] : {std::pair<std::string, const char*>{Lib("max"), "2147483647"},
                                      std::pair<std::string, const char*>{Lib("over"), "10000001"}}) {
        const fs::path plugin = kFixtures / "toomany" / name;
        TZarnTreeArrayString dict;
        RecordingHost host;
        try {
            zarn::LoadDictionaryFile(dict, host, plugin);
            // Records the failure and goes on, where FAIL would return from the test and leave the
            // second plug-in unchecked.
            ADD_FAILURE() << name << ": the count was accepted";
        } catch (const zarn::PluginLoadError& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find(plugin.string()), std::string::npos) << what;
            EXPECT_NE(what.find(std::string(" ") + count + " "), std::string::npos) << what;
            EXPECT_NE(what.find("10000000"), std::string::npos) << what;
        }
        EXPECT_EQ(host.events.end() - 2, std::find(host.events.begin(), host.events.end(), "hide"))
            << "the progress was shown for " << name;
        EXPECT_FALSE(StillLoaded(plugin));
    }
}

const std::string kOutOfMemory = "の読み込みに失敗しました: 読み込み中にメモリが足りなくなりました";

// Throws bad_alloc at the first progress step, so running out of memory while rows are read can be
// tested without using any up. The loader must report it with its own fixed text, not with the
// exception's.
class BadAllocHost : public RecordingHost {
public:
    void StepProgress() override { throw std::bad_alloc(); }
};

TEST(Loader, RunningOutOfMemoryNamesTheFile)
{
    const fs::path plugin = kFixtures / "mixed" / Lib("a_first");
    TZarnTreeArrayString dict;
    BadAllocHost host;
    try {
        zarn::LoadDictionaryFile(dict, host, plugin);
        FAIL() << "the failure was swallowed";
    } catch (const zarn::PluginLoadError& error) {
        EXPECT_EQ(std::string(error.what()), "「" + plugin.string() + "」" + kOutOfMemory);
    }
    EXPECT_FALSE(StillLoaded(plugin));
}

// The real thing: a plug-in of ten million keys in a process whose address space ends 64 MiB on. The
// sanitizers reserve more address space than that, so only a plain build runs it.
TEST(Loader, RunningOutOfAddressSpaceNamesTheFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#elif defined(_WIN32)
    GTEST_SKIP() << "the address-space limit is a POSIX resource limit";
#else
    const fs::path plugin = kFixtures / "many" / Lib("many");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The limit is set in a child process, because a lowered hard limit cannot in general be
    // raised again and would starve the tests that follow.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(pipeFds[0]);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // The first number in statm is the process's size in pages. With 10,000 pages of 4,096
        // bytes the limit would be 40,960,000 + 67,108,864 = 108,068,864 bytes.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_AS, &rl);
        std::string report;
        int status = 0;
        {
            TZarnTreeArrayString dict;
            // A RecordingHost would collect events of its own here and use up part of the small
            // allowance.
            zarn::LoaderHost host;
            try {
                zarn::LoadDictionaryFile(dict, host, plugin);
                // The exit status tells the outcomes apart: 0 for the expected error, 1 for
                // another exception, 2 if the table loaded after all.
                report = "loaded", status = 2;
            } catch (const zarn::PluginLoadError& error) {
                report = error.what();
            } catch (const std::exception& error) {
                report = std::string("other: ") + error.what(), status = 1;
            }
            // Written while the rows are still held, as a caller would show it.
            (void)!write(pipeFds[1], report.data(), report.size());
        }
        // Leaves without running exit handlers or flushing the output buffers inherited from the
        // parent, so the child cannot repeat the test program's output or carry on with its tests.
        _exit(status);
    }
    // The parent has to close its copy of the write end, or the read loop below would never see
    // the end of the data and would hang.
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    // The pipe is drained before waitpid, so a child blocked on a full pipe cannot keep the parent
    // waiting. The loop ends at 0, the end of the data, or at a negative result.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself; a child killed by a
    // signal is reported here with whatever it managed to write.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: " << report;
    EXPECT_EQ(WEXITSTATUS(status), 0) << report;
    EXPECT_EQ(report, "「" + plugin.string() + "」" + kOutOfMemory);
#endif
}

TEST(Loader, PluginFolderIsBesideTheExecutable)
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    // The call returns the number of characters written, which gives the string its length. The
    // array is already declared and the call is finished before the string is built from it.
    const fs::path self(std::wstring(buffer, GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4)));
#else
    // On Linux this link leads to the running program's real path, so the expected folder does not
    // depend on the current folder or on how the test was started.
    const fs::path self = fs::read_symlink("/proc/self/exe");
#endif
    EXPECT_EQ(zarn::ExecutableDir(), self.parent_path());
    EXPECT_EQ(zarn::DefaultPluginDir(), self.parent_path() / "dll");
    EXPECT_EQ(zarn::PluginMask(), "*" ZARN_PLUGIN_SUFFIX);
}

}  // namespace
