// The rules both windows take from their list session: loading (and what a failed load leaves), the
// header clicks and "do not sort", the reading switch, the rows of the whole text and of an edit, the
// save decision and its bytes, the proposed file name. The Qt and the Win32 window tests then only check
// that their widgets show what the session decided.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZarnCaution.h"
#include "ZarnListSession.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"

namespace fs = std::filesystem;
using zarn::ListSession;
using zarn::ResultRow;

namespace {

// A host that draws nothing and remembers what a load left shown.
class StateHost : public zarn::WindowLoaderHost {
public:
    bool progressShown = false;
    bool infoFrozen = false;
    bool cursorBusy = false;
    std::string status;
    std::vector<std::string> page;  // the information page's lines as last drawn

    void SetStatusText(std::string_view cp932) override { status = cp932; }

protected:
    void DrawBeginInfoUpdate() override { infoFrozen = true; }
    void DrawInfoPage(const std::vector<std::string>& lines) override
    {
        infoFrozen = false;
        page = lines;
    }
    void DrawShowProgress(int) override { progressShown = true; }
    void DrawHideProgress() override { progressShown = false; }
    void ShowBusy(bool busy) override { cursorBusy = busy; }
};

// A plug-in folder of its own for one test, holding copies of fixture plug-ins under the names given
// (read in byte order of those names).
class PluginFolder {
public:
    explicit PluginFolder(const std::string& name) : FDir(fs::temp_directory_path() / ("zarn_session_" + name))
    {
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    ~PluginFolder() { fs::remove_all(FDir); }
    void Add(const std::string& fixture, const std::string& as)
    {
        fs::copy_file(fs::path(ZARN_FIXTURE_DIR) / (fixture + ZARN_PLUGIN_SUFFIX), FDir / (as + ZARN_PLUGIN_SUFFIX));
    }
    const fs::path& Path() const { return FDir; }

private:
    fs::path FDir;
};

// A session over a folder holding the fixture plug-in a_first, loaded once.
struct LoadedSession {
    PluginFolder folder;
    zarn::RowTable table;
    ListSession session;
    StateHost host;

    explicit LoadedSession(const std::string& name) : folder(name), session(table, folder.Path())
    {
        folder.Add("mixed/a_first", "a_first");
        session.Load(host);
    }
};

// The session's rows in the order shown, as "result|line".
std::vector<std::string> Shown(zarn::RowTable& table)
{
    std::vector<std::string> out;
    for (const ResultRow& row : table.Rows()) {
        out.push_back(row.result + "|" + row.line);
    }
    return out;
}

std::size_t RebuildFrom(ListSession& session, std::string_view utf8)
{
    return session.RebuildRows(0, [utf8](const ListSession::LineSink& take) { take(utf8); });
}

const std::string kFirstDate = "2005/09/03";  // the date of the "First" fixture

// What the session gave against what a case expects: both nothing, or both something with these fields
// equal. Run it under ASSERT_NO_FATAL_FAILURE: one given where none was expected (or the other way round)
// ends the test.
template <class T, class... Field>
void ExpectSameFields(const std::optional<T>& got, const std::optional<T>& expected, const char* what,
                      Field T::*... fields)
{
    ASSERT_EQ(got.has_value(), expected.has_value()) << what;
    if (got) {
        ([&] { EXPECT_EQ((*got).*fields, (*expected).*fields) << what; }(), ...);
    }
}

}  // namespace

// Loading: whatever the load ends in, the flattened dictionary and the caution follow what the tree
// holds, the host is put right, and the rows must be built again. A failing plug-in costs itself alone:
// the load goes on, and its report names it.
TEST(ListSession, LoadFollowsTheDictionaryAlsoWhenItFails)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> plugins;  // fixture path below the fixtures, name
        bool fails;
        std::string result;  // of 090-1234-5678
        bool dated;          // the caution names kFirstDate (otherwise: no dictionary)
    };
    const std::vector<Case> cases = {
        {"one plug-in", {{"mixed/a_first", "a_first"}}, false, "FIRST", true},
        {"a plug-in that fails after a good one",
         {{"mixed/a_first", "a_first"}, {"negative/neg", "z_neg"}},
         true,
         "FIRST",
         true},
        {"a plug-in that fails before a good one",
         {{"negative/neg", "a_neg"}, {"mixed/a_first", "b_first"}},
         true,
         "FIRST",
         true},
        {"only a failing plug-in", {{"negative/neg", "neg"}}, true, "", false},
        {"an empty folder", {}, false, "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        PluginFolder folder("load" + std::to_string(n++));
        for (const auto& [fixture, as] : c.plugins) {
            folder.Add(fixture, as);
        }
        zarn::RowTable table;
        ListSession session(table, folder.Path());
        StateHost host;
        RebuildFrom(session, "090-1234-5678\n");
        ASSERT_TRUE(session.RowsCurrent());
        EXPECT_EQ(session.Load(host).AnyFailed(), c.fails) << c.what;
        EXPECT_EQ(session.LastLoad().failed.size(), c.fails ? 1u : 0u) << c.what;
        EXPECT_EQ(session.Resolve("090-1234-5678"), c.result) << c.what;
        const std::string caution = session.Caution();
        EXPECT_EQ(caution.find(kFirstDate) != std::string::npos, c.dated) << c.what;
        EXPECT_EQ(caution == zarn::BuildCaution({}, folder.Path()), !c.dated) << c.what;
        EXPECT_FALSE(session.RowsCurrent()) << c.what << ": rows resolved before the load are built again";
        EXPECT_FALSE(host.Busy() || host.cursorBusy || host.progressShown || host.infoFrozen) << c.what;
        ASSERT_FALSE(host.page.empty()) << c.what << ": the information page is drawn also after a failure";
        EXPECT_EQ(host.page.front(), zarn::ToCp932("[アプリケーション情報]")) << c.what;
    }
}

// The wait cursor of a window command: raised for the scope, nested scopes lower it at the outer end
// only, and a command that fails lowers it too.
TEST(BusyScope, RaisesTheCursorForItsScopeAndNests)
{
    StateHost host;
    {
        const zarn::BusyScope outer(host);
        EXPECT_TRUE(host.cursorBusy);
        {
            const zarn::BusyScope inner(host);
        }
        EXPECT_TRUE(host.cursorBusy);
    }
    EXPECT_FALSE(host.cursorBusy);
    EXPECT_THROW(
        {
            const zarn::BusyScope busy(host);
            throw std::runtime_error("save failed");
        },
        std::runtime_error);
    EXPECT_FALSE(host.cursorBusy);
    EXPECT_FALSE(host.Busy());
}

// A reload where a plug-in fails still rebuilds the list against what was read: the rows of a plug-in
// that is gone lose its carriers, and Ctrl+C or a save can no longer export them.
TEST(ListSession, FailedReloadRebuildsTheRowsAgainstWhatWasRead)
{
    LoadedSession loaded("failed_reload");
    ListSession& session = loaded.session;
    RebuildFrom(session, "090-1234-5678\n");
    ASSERT_EQ(Shown(session.Table()), std::vector<std::string>{"FIRST|090-1234-5678"});

    fs::remove(loaded.folder.Path() / (std::string("a_first") + ZARN_PLUGIN_SUFFIX));
    loaded.folder.Add("broken/midway/a_midway", "a_midway");
    session.ClearDictionary();
    const zarn::LoadReport& report = session.Load(loaded.host);
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.loaded, 0);
    EXPECT_FALSE(session.RowsCurrent());
    RebuildFrom(session, "090-1234-5678\n0709-00000\n");
    EXPECT_EQ(Shown(session.Table()), (std::vector<std::string>{"|090-1234-5678", "|0709-00000"}));
    const std::optional<std::string> bytes = session.ExportBytes();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, "\t090-1234-5678\r\n\t0709-00000\r\n");
    // The page lists the plug-in that failed, after the line that says nothing was read (and before the
    // data sets to choose from).
    const auto& page = loaded.host.page;
    const auto named = std::find(page.begin(), page.end(),
                                 zarn::PathText(loaded.folder.Path() / (std::string("a_midway") + ZARN_PLUGIN_SUFFIX)));
    ASSERT_NE(named, page.end());
    EXPECT_LT(named - page.begin(),
              std::find(page.begin(), page.end(), zarn::ToCp932("電話番号辞書 (データセット):")) - page.begin());
    EXPECT_EQ(zarn::LoadWord(report), zarn::ToCp932("電話番号辞書 0 個を読み込み、1 個は読み込めませんでした"));
}

TEST(ListSession, ReloadStartsFromAnEmptyDictionary)
{
    LoadedSession loaded("reload");
    ListSession& session = loaded.session;
    fs::remove(loaded.folder.Path() / (std::string("a_first") + ZARN_PLUGIN_SUFFIX));
    session.ClearDictionary();
    session.Load(loaded.host);
    EXPECT_EQ(session.Resolve("090-1234-5678"), "");
    EXPECT_EQ(session.Caution(), zarn::BuildCaution({}, loaded.folder.Path()));
}

// A header click makes its column the sort column and turns that column's direction over; each column
// keeps its own direction, also through "do not sort". Other columns change nothing.
TEST(ListSession, HeaderClicksAndDoNotSort)
{
    struct Step {
        int click;  // a column, or kDoNotSort
        bool sorts;
        int column;
        bool ascending0, ascending1;
    };
    constexpr int kDoNotSort = 99;
    const std::vector<Step> steps = {
        {0, true, 0, true, false},  {0, true, 0, false, false},  {1, true, 1, false, true},
        {2, false, 1, false, true}, {-1, false, 1, false, true}, {kDoNotSort, false, -1, false, true},
        {1, true, 1, false, false}, {0, true, 0, true, false},
    };
    zarn::RowTable table;
    ListSession session(table, "unused");
    EXPECT_EQ(session.Sort().column, -1);
    int n = 0;
    for (const Step& step : steps) {
        bool sorts = false;
        if (step.click == kDoNotSort) {
            session.DoNotSort();
        } else {
            sorts = session.ClickColumn(step.click);
        }
        SCOPED_TRACE("step " + std::to_string(n++));
        EXPECT_EQ(sorts, step.sorts);
        EXPECT_EQ(session.Sort().column, step.column);
        EXPECT_EQ(session.Sort().ascending[0] != 0, step.ascending0);
        EXPECT_EQ(session.Sort().ascending[1] != 0, step.ascending1);
        EXPECT_EQ(session.SortAscending(), step.column >= 0 && (step.column == 0 ? step.ascending0 : step.ascending1));
    }
}

// The reading switch decides how the next rows are resolved; the rows are built sorted by the session's
// sort state.
TEST(ListSession, ReadingAndSortApplyToTheRowsBuilt)
{
    LoadedSession loaded("reading");
    ListSession& session = loaded.session;
    zarn::RowTable& table = loaded.table;
    const std::string text = "090\xEF\xBC\x8D"
                             "1234\xEF\xBC\x8D"
                             "5678\n090-1244-0000\nabc";  // full-width hyphens
    const std::string wide = zarn::ToCp932("090－1234－5678");

    EXPECT_EQ(RebuildFrom(session, text), 3u);
    EXPECT_EQ(Shown(table), (std::vector<std::string>{"|" + wide, "ONLY-FIRST|090-1244-0000", "|abc"}));
    session.SetReading(zarn::Reading::Lenient);
    session.ClickColumn(0);
    RebuildFrom(session, text);
    EXPECT_EQ(Shown(table), (std::vector<std::string>{"|abc", "FIRST|" + wide, "ONLY-FIRST|090-1244-0000"}));
    EXPECT_EQ(session.CurrentReading(), zarn::Reading::Lenient);
}

// The offer of lenient reading: rows without a result that lenient reading would give a carrier are
// marked as they are built, and their count follows every edit as a full rebuild would count it.
TEST(ListSession, RowsLenientReadingWouldResolveAreCountedAsTheyAreBuilt)
{
    PluginFolder folder("offer");
    folder.Add("mixed/a_first", "a_first");
    zarn::RowTable table;
    zarn::RowTable reference;
    ListSession session(table, folder.Path());
    ListSession whole(reference, folder.Path());
    StateHost host;
    session.Load(host);
    whole.Load(host);
    session.ClickColumn(0);
    whole.ClickColumn(0);
    // Typed with the input method on: full-width digits and minus signs (U+2212).
    const std::string typed = "\xEF\xBC\x90\xEF\xBC\x99\xEF\xBC\x90\xE2\x88\x92\xEF\xBC\x91\xEF\xBC\x92"
                              "\xEF\xBC\x93\xEF\xBC\x94\xE2\x88\x92\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97"
                              "\xEF\xBC\x98";
    // The last line is short digits as the exact reading reads them, but with an international prefix.
    const std::string text = typed + "\n090-1244-0000\nabc\n(090)1234-5678\n00819012345678\n";
    RebuildFrom(session, text);
    EXPECT_EQ(session.LenientWouldResolve(), 3u);
    std::vector<bool> marked;
    for (std::size_t place = 0; place < table.RowCount(); ++place) {
        marked.push_back(table.LenientWouldResolveAt(place));
    }
    // Sorted by result: the three empty rows first (in line order), then the carrier.
    EXPECT_EQ(marked, (std::vector<bool>{true, false, true, true, false}));

    const struct {
        std::size_t first, removed, added, newRows;
        std::string lines;
        std::string after;
    } edits[] = {
        {1, 1, 1, 5, "tel:090-1234-5678\n", typed + "\ntel:090-1234-5678\nabc\n(090)1234-5678\n00819012345678\n"},
        {0, 1, 0, 4, "", "tel:090-1234-5678\nabc\n(090)1234-5678\n00819012345678\n"},
        {2, 1, 2, 5, "090-1234-5678\n" + typed + "\n",
         "tel:090-1234-5678\nabc\n090-1234-5678\n" + typed + "\n00819012345678\n"},
        {4, 1, 1, 5, "090 1234 5678\n", "tel:090-1234-5678\nabc\n090-1234-5678\n" + typed + "\n090 1234 5678\n"},
    };
    for (const auto& e : edits) {
        ASSERT_TRUE(session.ApplyLineEdit(*session.PlanLineEdit(e.first, e.removed, e.added, e.newRows), e.lines));
        RebuildFrom(whole, e.after);
        EXPECT_EQ(session.LenientWouldResolve(), whole.LenientWouldResolve()) << e.after;
        EXPECT_EQ(Shown(table), Shown(reference)) << e.after;
    }
    EXPECT_EQ(session.LenientWouldResolve(), 2u);
    // Read leniently, there is nothing left to offer.
    session.SetReading(zarn::Reading::Lenient);
    RebuildFrom(session, text);
    EXPECT_EQ(session.LenientWouldResolve(), 0u);
    EXPECT_EQ(zarn::LenientOfferText(1234), zarn::ToCp932("表記ゆれを許容すると 1,234 行を特定できます"));
}

// Short lines of digits that the exact reading reads as they stand are not read again the lenient way,
// except those whose digits begin with an international prefix ("0081", "01081"), which lenient
// reading turns into a national number.
TEST(ListSession, ShortLinesWithAnInternationalPrefixAreOffered)
{
    PluginFolder folder("prefix");
    folder.Add("mixed/a_first", "a_first");
    zarn::RowTable table;
    ListSession session(table, folder.Path());
    StateHost host;
    session.Load(host);
    RebuildFrom(session, "00819012345678\n01081901234567\n0-1081-9012-345\n090-1234-5678\n0901\n");
    std::vector<bool> marked;
    for (std::size_t place = 0; place < table.RowCount(); ++place) {
        marked.push_back(table.LenientWouldResolveAt(place));
    }
    EXPECT_EQ(marked, (std::vector<bool>{true, true, true, false, false}));
    session.SetReading(zarn::Reading::Lenient);
    RebuildFrom(session, "00819012345678\n01081901234567\n0-1081-9012-345\n");
    EXPECT_EQ(Shown(table),
              (std::vector<std::string>{"FIRST|00819012345678", "FIRST|01081901234567", "FIRST|0-1081-9012-345"}));
}

// The lenient switch: the reading changes before the window remembers it and builds the list again;
// the summary stays in front when it was, and no other page is brought forward.
TEST(ListSession, SwitchingTheReading)
{
    zarn::RowTable table;
    ListSession session(table, "unused");
    for (const bool summaryShown : {false, true}) {
        std::vector<std::string> steps;
        const auto step = [&steps, &session](const char* what) {
            steps.push_back(std::string(what) + (session.CurrentReading() == zarn::Reading::Lenient ? "+" : "-"));
        };
        const zarn::Reading reading = summaryShown ? zarn::Reading::Exact : zarn::Reading::Lenient;
        session.SwitchReading(reading, {.remember =
                                            [&](zarn::Reading r) {
                                                EXPECT_EQ(r, reading);
                                                step("remember");
                                            },
                                        .showReading = [&] { step("show"); },
                                        .summaryShown = [&] { return summaryShown; },
                                        .rebuildList = [&] { step("rebuild"); },
                                        .showSummary = [&] { step("summary"); }});
        EXPECT_EQ(session.CurrentReading(), reading);
        if (summaryShown) {
            EXPECT_EQ(steps, (std::vector<std::string>{"remember-", "show-", "rebuild-", "summary-"}));
        } else {
            EXPECT_EQ(steps, (std::vector<std::string>{"remember+", "show+", "rebuild+"}));
        }
    }
}

// A failure while the text is handed over still ends the list (shown sorted, with the rows it got),
// and the next change builds it whole.
TEST(ListSession, RebuildThatFailsLeavesAListThatIsBuiltAgain)
{
    zarn::RowTable table;
    ListSession session(table, "unused");
    session.ClickColumn(1);
    session.ClickColumn(1);  // number descending
    EXPECT_THROW(session.RebuildRows(0,
                                     [](const ListSession::LineSink& take) {
                                         take("a\nc\n");
                                         take("b\n");
                                         throw std::runtime_error("editor gone");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(Shown(table), (std::vector<std::string>{"|c", "|b", "|a"}));
    EXPECT_FALSE(session.RowsCurrent());
    EXPECT_FALSE(session.PlanLineEdit(0, 1, 1, 3).has_value());
}

// Which edits are applied line by line and which build the list whole.
TEST(ListSession, LineEditsThatAreAppliedAndThoseThatRebuild)
{
    struct Case {
        const char* what;
        bool built;  // the rows were built for the old text
        std::size_t first, removed, added, newRows;
        std::optional<zarn::LineChange> plan;
    };
    // The old text has 4 rows.
    const std::vector<Case> cases = {
        {"never built", false, 1, 1, 1, 4, std::nullopt},
        {"one line typed in", true, 1, 1, 1, 4, zarn::LineChange{1, 1, 1}},
        {"a line break typed", true, 2, 1, 2, 5, zarn::LineChange{2, 1, 2}},
        {"the last line and the empty one behind it", true, 3, 2, 1, 4, zarn::LineChange{3, 1, 1}},
        {"every line replaced", true, 0, 4, 2, 2, std::nullopt},
        {"all lines but the one behind", true, 0, 3, 1, 2, zarn::LineChange{0, 3, 1}},
    };
    for (const Case& c : cases) {
        zarn::RowTable table;
        ListSession session(table, "unused");
        if (c.built) {
            RebuildFrom(session, "a\nb\nc\nd\n");
        }
        const std::optional<zarn::LineChange> plan = session.PlanLineEdit(c.first, c.removed, c.added, c.newRows);
        ASSERT_NO_FATAL_FAILURE(ExpectSameFields(plan, c.plan, c.what, &zarn::LineChange::first,
                                                 &zarn::LineChange::removed, &zarn::LineChange::added));
    }
}

// Applied line by line, an edit leaves the rows a full rebuild of the new text gives, sorted alike; a
// change the table cannot take changes nothing and asks for a full rebuild.
TEST(ListSession, LineEditsEqualAFullRebuild)
{
    zarn::RowTable live;
    zarn::RowTable reference;
    ListSession session(live, "unused");
    ListSession whole(reference, "unused");
    session.ClickColumn(1);
    whole.ClickColumn(1);
    RebuildFrom(session, "d\nb\nc\n");

    ASSERT_TRUE(session.ApplyLineEdit(*session.PlanLineEdit(1, 1, 2, 4), "a\ne"));  // no line end after the last
    RebuildFrom(whole, "d\na\ne\nc\n");
    EXPECT_EQ(Shown(live), Shown(reference));
    EXPECT_TRUE(session.RowsCurrent());

    ASSERT_TRUE(session.ApplyLineEdit(*session.PlanLineEdit(3, 1, 1, 4), "\n"));  // a blank line is a row
    RebuildFrom(whole, "d\na\ne\n\n");
    EXPECT_EQ(Shown(live), Shown(reference));

    EXPECT_FALSE(session.ApplyLineEdit(zarn::LineChange{3, 5, 1}, "x\n"));
    EXPECT_EQ(Shown(live), Shown(reference));
    EXPECT_FALSE(session.RowsCurrent());
}

// The save: code page 932 when it holds every line; otherwise the question, naming the first line of
// the file that code page 932 cannot hold and how many there are, and UTF-8 (after a byte-order mark),
// code page 932 with '?' for what it lacks, or nothing.
TEST(ListSession, ExportBytesAndTheEncodingQuestion)
{
    using Choice = zarn::SaveEncodingChoice;
    const std::string emoji = "090\xF0\x9F\x98\x80";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
        std::optional<Choice> answer;                // nullopt: no question set
        std::optional<zarn::UnmappableLines> asked;  // what the question was told, when asked
        std::optional<std::string> bytes;
    };
    const std::vector<Case> cases = {
        {"code page 932 holds it", "abc\n\xEF\xBC\xA1\n", Choice::Utf8, std::nullopt, "\tabc\r\n\t\x82\x60\r\n"},
        {"a character that only reads back as another",
         "090\xE2\x88\x92"
         "1\n",
         Choice::Utf8, std::nullopt,
         "\t090\x81\x7C"
         "1\r\n"},
        {"the empty list", "", Choice::Cancel, std::nullopt, ""},
        {"UTF-8 chosen", "abc\n" + emoji + "\n", Choice::Utf8, zarn::UnmappableLines{1, 2, emoji},
         bom + "\tabc\r\n\t" + emoji + "\r\n"},
        {"Shift-JIS with ? chosen", "abc\n" + emoji + "\n" + emoji + "\xEF\xBC\xA1\n", Choice::ShiftJisLossy,
         zarn::UnmappableLines{2, 2, emoji}, std::string("\tabc\r\n\t090?\r\n\t090?\x82\x60\r\n")},
        {"cancelled", "abc\n" + emoji + "\n", Choice::Cancel, zarn::UnmappableLines{1, 2, emoji}, std::nullopt},
        {"the first of three named", "a\n" + emoji + "1\nb\n" + emoji + "2\n" + emoji + "3\n", Choice::Cancel,
         zarn::UnmappableLines{3, 2, emoji + "1"}, std::nullopt},
        {"nobody to ask", emoji + "\n", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        zarn::RowTable table;
        ListSession session(table, "unused");
        std::optional<zarn::UnmappableLines> asked;
        if (c.answer) {
            session.questions.saveEncoding = [&asked, answer = *c.answer](const zarn::UnmappableLines& lines) {
                asked = lines;
                return answer;
            };
        }
        RebuildFrom(session, c.text);
        EXPECT_EQ(session.ExportBytes(), c.bytes) << c.what;
        ASSERT_NO_FATAL_FAILURE(ExpectSameFields(asked, c.asked, c.what, &zarn::UnmappableLines::count,
                                                 &zarn::UnmappableLines::firstLine, &zarn::UnmappableLines::firstText));
    }
}

// A copy in the list takes the selected rows, in the order shown; nothing selected, every row.
TEST(ListSession, CopyTextTakesTheSelectedRowsInTheirShownOrder)
{
    zarn::RowTable table;
    ListSession session(table, "unused");
    RebuildFrom(session, "c\na\nb\n");
    EXPECT_EQ(session.CopyText({}), "\tc\r\n\ta\r\n\tb\r\n");
    EXPECT_EQ(session.CopyText({2, 0, 2}), "\tc\r\n\tb\r\n");
    EXPECT_EQ(session.CopyText({1, 7}), "\ta\r\n");
    session.ClickColumn(1);  // ascending by line: a, b, c
    RebuildFrom(session, "c\na\nb\n");
    EXPECT_EQ(session.CopyText({0, 2}), "\ta\r\n\tc\r\n");
}

// The line is the one of the file, so in the order the list shows: sorted, another line comes first.
TEST(ListSession, TheQuestionNamesTheLineOfTheSortedFile)
{
    zarn::RowTable table;
    ListSession session(table, "unused");
    RebuildFrom(session, "b\xF0\x9F\x98\x80\na\xF0\x9F\x98\x80\nc\n");
    session.ClickColumn(1);  // ascending by line: a.., b.., c
    RebuildFrom(session, "b\xF0\x9F\x98\x80\na\xF0\x9F\x98\x80\nc\n");
    const zarn::UnmappableLines lines = zarn::FindUnmappable(table.Rows());
    EXPECT_EQ(lines.firstLine, 1u);
    EXPECT_EQ(lines.firstText, "a\xF0\x9F\x98\x80");
    EXPECT_EQ(lines.count, 2u);
}

TEST(ListSession, QuestionTextQuotesTheLineCutWhenLong)
{
    const std::string tail = "。\nShift-JIS で保存するとその文字は失われます。\n\nUTF-8 で保存しますか?";
    struct Case {
        std::size_t count, firstLine;
        std::string firstText, text;
    };
    const std::string forty(40, 'x');
    std::string kanji40;
    for (int i = 0; i < 40; ++i) {
        kanji40 += "漢";
    }
    const std::string head = "」に Shift-JIS で表せない文字が含まれています (全部で ";
    const std::vector<Case> cases = {
        {1, 7, "090😀", "結果の 7 行目「090😀" + head + "1 行)" + tail},
        {12345, 1, forty, "結果の 1 行目「" + forty + head + "12345 行)" + tail},
        {2, 3, forty + "y", "結果の 3 行目「" + forty + "…" + head + "2 行)" + tail},
        {2, 3, kanji40 + "😀", "結果の 3 行目「" + kanji40 + "…" + head + "2 行)" + tail},
    };
    for (const Case& c : cases) {
        zarn::UnmappableLines lines;
        lines.count = c.count;
        lines.firstLine = c.firstLine;
        lines.firstText = c.firstText;
        EXPECT_EQ(zarn::ShiftJisQuestionText(lines), c.text);
    }
}

// The summary's save: result TAB count TAB share CR LF, code page 932, no question (its texts are all
// code page 932 already), whatever the rows hold.
TEST(ListSession, SummaryExportBytes)
{
    const std::string noResult = "\x8C\x8B\x89\xCA\x82\xC8\x82\xB5";                              // 結果なし
    const std::string unidentified = "\x93\xC1\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";  // 特定できません
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"no rows", "", unidentified + "\t0\t0.0%\r\n" + noResult + "\t0\t0.0%\r\n"},
        {"rows that code page 932 cannot hold", "090\xF0\x9F\x98\x80\nabc\n\n",
         noResult + "\t3\t100.0%\r\n" + unidentified + "\t0\t0.0%\r\n"},
    };
    for (const Case& c : cases) {
        zarn::RowTable table;
        ListSession session(table, "unused");
        bool asked = false;
        session.questions.saveEncoding = [&asked](const zarn::UnmappableLines&) {
            asked = true;
            return zarn::SaveEncodingChoice::Utf8;
        };
        RebuildFrom(session, c.text);
        EXPECT_EQ(session.SummaryExportBytes(), c.bytes) << c.what;
        EXPECT_FALSE(asked) << c.what;
    }
}

TEST(ListSession, ProposedSummaryFileNameSaysSummary)
{
    EXPECT_EQ(zarn::ProposedSummaryFileName(2005, 9, 3), "20050903_集計.tsv");
}

TEST(ListSession, ProposedFileNameIsTheDate)
{
    struct Case {
        int year;
        unsigned month, day;
        const char* name;
    };
    for (const Case& c :
         {Case{2005, 9, 3, "20050903.tsv"}, Case{2026, 12, 31, "20261231.tsv"}, Case{999, 1, 1, "09990101.tsv"}}) {
        EXPECT_EQ(zarn::ProposedTsvFileName(c.year, c.month, c.day), c.name);
    }
}
