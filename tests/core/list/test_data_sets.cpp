// Data sets as the windows use them through their list session, with the real shipped plug-ins: the set
// in use and the others, the notes on rows, the offer to switch, a set that is gone, a set with a broken
// plug-in; and the names a set goes by.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZarnDataSets.h"
#include "ZarnListSession.h"
#include "ZarnLoader.h"
#include "ZarnTextCodec.h"

namespace fs = std::filesystem;
using zarn::ListSession;

namespace {

class QuietWindowHost : public zarn::WindowLoaderHost {
public:
    std::vector<std::string> page;

protected:
    void DrawInfoPage(const std::vector<std::string>& lines) override { page = lines; }
    void DrawShowProgress(int) override {}
    void DrawHideProgress() override {}
    void ShowBusy(bool) override {}
};

// dll/ with the three 2005 plug-ins and dll/2020/ with the 2020 one, copied from the build.
class ShippedFolder {
public:
    explicit ShippedFolder(const std::string& name) : FDir(fs::temp_directory_path() / ("zarn_sets_" + name) / "dll")
    {
        fs::remove_all(FDir.parent_path());
        fs::create_directories(FDir / "2020");
        const fs::path from = ZARN_REAL_PLUGIN_DIR;
        for (const char* file : {"tel_phs", "tel_090", "tel_080"})
            fs::copy_file(from / (std::string(file) + ZARN_PLUGIN_SUFFIX),
                          FDir / (std::string(file) + ZARN_PLUGIN_SUFFIX));
        fs::copy_file(from / "2020" / ("tel_2020" ZARN_PLUGIN_SUFFIX), FDir / "2020" / ("tel_2020" ZARN_PLUGIN_SUFFIX));
    }
    ~ShippedFolder() { fs::remove_all(FDir.parent_path()); }
    const fs::path& Path() const { return FDir; }

private:
    fs::path FDir;
};

std::size_t RebuildFrom(ListSession& session, std::string_view utf8)
{
    return session.RebuildRows(0, [utf8](const ListSession::LineSink& take) { take(utf8); });
}

std::string Utf8(std::string_view cp932)
{
    return zarn::DecodeCp932(cp932);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(DataSetTitle, FromTheDatesAndSummariesOfItsPlugins)
{
    const auto info = [](const char* summary, const char* date) {
        return zarn::DataSetInfo{"p", zarn::ToCp932(summary), date, "u"};
    };
    const struct {
        std::vector<zarn::DataSetInfo> plugins;  // in reading order
        const char* title;
    } cases[] = {
        {{info("携帯電話の電話番号(080)", "2005/08/24"), info("携帯電話の電話番号(090)", "2005/09/03"),
          info("ＰＨＳ電話番号", "2005/08/24")},
         "2005年 (PHS・090・080)"},
        {{info("携帯電話・ＰＨＳの電話番号(070・080・090)", "2020/05/28")}, "2020年5月28日 (070・080・090)"},
        {{info("ＩＰ電話（０５０）", "2010/01/02"), info("mine", "2021/12/31")}, "2010年～2021年 (mine・050)"},
        {{info("", "2021/03/04")}, "2021年3月4日"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(zarn::DataSetTitle(c.plugins)), c.title) << c.title;
}

TEST(DataSets, AreTheFolderAndItsSubFoldersThatHoldPlugins)
{
    ShippedFolder folder("find");
    fs::create_directories(folder.Path() / "empty");
    fs::create_directories(folder.Path() / ".hidden");
    fs::copy_file(folder.Path() / "tel_080" ZARN_PLUGIN_SUFFIX,
                  folder.Path() / ".hidden" / "tel_080" ZARN_PLUGIN_SUFFIX);
    fs::create_directories(folder.Path() / "deep" / "inner");
    fs::copy_file(folder.Path() / "tel_080" ZARN_PLUGIN_SUFFIX,
                  folder.Path() / "deep" / "inner" / "x" ZARN_PLUGIN_SUFFIX);
    const std::vector<zarn::DataSetFolder> sets = zarn::FindDataSets(folder.Path());
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "");
    EXPECT_EQ(sets[0].dir, folder.Path());
    EXPECT_EQ(sets[1].name, "2020");
    EXPECT_EQ(sets[1].dir, folder.Path() / "2020");
}

// The default set in use: the results are the 2005 ones and nothing else; the 2020 set speaks only in
// the notes and the offer.
TEST(DataSets, TheOtherSetSpeaksOnlyInNotesAndTheOffer)
{
    ShippedFolder folder("default");
    zarn::RowTable table;
    ListSession session(table, folder.Path());
    QuietWindowHost host;
    session.Load(host);
    // 070-100 and 080-995 came after 2005; 090-100 is in both; then a landline, an IP phone, a free phone.
    RebuildFrom(session, "070-1001-2345\n080-9951-2345\n090-1001-2345\n03-1234-5678\n050-1234-5678\n0120-123-456\n");
    ASSERT_EQ(table.RowCount(), 6u);
    EXPECT_EQ(table.ResultAt(0), "");
    EXPECT_EQ(table.ResultAt(1), "");
    EXPECT_EQ(Utf8(table.ResultAt(2)), "ﾄﾞｺﾓ四国");
    EXPECT_EQ(session.OtherSetWouldResolve(), 2u);
    EXPECT_EQ(table.OtherSetWouldResolve(), 2u);
    const zarn::DataSets::Set* offered = session.Sets().Offered();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->folder.name, "2020");

    const std::string blank = session.ResultNoteAt(0);
    EXPECT_TRUE(Contains(blank, "2005年 (PHS・090・080)")) << blank;
    EXPECT_TRUE(Contains(blank, "2005年9月3日より後")) << blank;
    EXPECT_TRUE(Contains(blank, "2020年5月28日 (070・080・090) の辞書では「ＮＴＴドコモ」")) << blank;
    const std::string renamed = session.ResultNoteAt(2);
    EXPECT_TRUE(Contains(renamed, "2020年5月28日 (070・080・090) の辞書では、この番号帯は「ＮＴＴドコモ」")) << renamed;
    EXPECT_TRUE(Contains(session.ResultNoteAt(3), "固定電話の番号です"));
    EXPECT_TRUE(Contains(session.ResultNoteAt(4), "IP 電話 (050)の番号です"));
    EXPECT_TRUE(Contains(session.ResultNoteAt(5), "着信課金"));
    // An edit keeps the count: one more new block, one fewer.
    const auto change = session.PlanLineEdit(0, 1, 1, 6);
    ASSERT_TRUE(change);
    ASSERT_TRUE(session.ApplyLineEdit(*change, "090-1001-2345\n"));
    EXPECT_EQ(session.OtherSetWouldResolve(), 1u);
    // The export holds the set in use's results only.
    const auto bytes = session.ExportBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Utf8(*bytes).find("ＮＴＴドコモ"), std::string::npos);
}

TEST(DataSets, The2020SetInUseNamesItsDateOnANewerBlock)
{
    ShippedFolder folder("2020");
    zarn::RowTable table;
    ListSession session(table, folder.Path());
    session.ChooseDataSet("2020");
    QuietWindowHost host;
    session.Load(host);
    EXPECT_EQ(session.PluginDir(), folder.Path() / "2020");
    EXPECT_EQ(Utf8(session.Caution()).rfind("結果は 2020/05/28 時点で", 0), 0u);
    RebuildFrom(session, "070-9001-2345\n07090\n070-9001-2345-6\n070-5001-2345\n");
    EXPECT_EQ(table.ResultAt(0), "");
    const std::string newer = session.ResultNoteAt(0);
    EXPECT_TRUE(Contains(newer, "携帯電話・PHS の番号")) << newer;
    EXPECT_TRUE(Contains(newer, "2020年5月28日")) << newer;
    EXPECT_TRUE(Contains(session.ResultNoteAt(1), "桁が足りません")) << session.ResultNoteAt(1);
    EXPECT_TRUE(Contains(session.ResultNoteAt(2), "桁が多すぎます")) << session.ResultNoteAt(2);
    // 070-500 was 鷹山's PHS block in 2005 and is vacant in 2020: the 2005 set says so.
    EXPECT_EQ(table.ResultAt(3), "");
    EXPECT_TRUE(Contains(session.ResultNoteAt(3), "2005年 (PHS・090・080) の辞書では「鷹山(PHS)」"))
        << session.ResultNoteAt(3);
    bool marked = false;
    for (const std::string& line : host.page)
        marked = marked || Utf8(line) == "  ● 2020年5月28日 (070・080・090) [dll/2020] (使用中)";
    EXPECT_TRUE(marked);
}

TEST(DataSets, ASetThatIsGoneFallsBackToTheDefaultSayingSoOnce)
{
    ShippedFolder folder("gone");
    zarn::RowTable table;
    ListSession session(table, folder.Path());
    session.ChooseDataSet("2020");
    fs::remove_all(folder.Path() / "2020");
    QuietWindowHost host;
    session.Load(host);
    EXPECT_EQ(session.PluginDir(), folder.Path());
    EXPECT_EQ(session.ChosenDataSet(), "");
    const auto said = session.TakeFallBack();
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "前回の電話番号辞書「2020」が見つからないため、既定の辞書「2005年 (PHS・090・080)」を使います。");
    EXPECT_FALSE(session.TakeFallBack());
    session.Load(host);
    EXPECT_FALSE(session.TakeFallBack());
}

// A broken plug-in in a set folder costs what it costs in dll: that plug-in alone, named in the report,
// the good plug-ins' rows stay.
TEST(DataSets, ABrokenPluginInASetBehavesAsInTheDefaultFolder)
{
    ShippedFolder folder("broken");
    fs::copy_file(fs::path(ZARN_FIXTURE_DIR) / ("negative/neg" ZARN_PLUGIN_SUFFIX),
                  folder.Path() / "2020" / ("z_neg" ZARN_PLUGIN_SUFFIX));
    fs::copy_file(fs::path(ZARN_FIXTURE_DIR) / ("negative/neg" ZARN_PLUGIN_SUFFIX),
                  folder.Path() / ("z_neg" ZARN_PLUGIN_SUFFIX));
    for (const char* set : {"", "2020"}) {
        zarn::RowTable table;
        ListSession session(table, folder.Path());
        session.ChooseDataSet(set);
        QuietWindowHost host;
        const zarn::LoadReport& report = session.Load(host);
        EXPECT_EQ(report.loaded, set[0] == '\0' ? 3 : 1) << set;
        ASSERT_EQ(report.failed.size(), 1u) << set;
        EXPECT_EQ(report.failed[0].path.filename(), "z_neg" ZARN_PLUGIN_SUFFIX);
        RebuildFrom(session, "090-1001-2345\n");
        EXPECT_FALSE(table.ResultAt(0).empty()) << set;
    }
}
