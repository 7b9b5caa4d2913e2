// The three shipped plug-ins, read through the loader as the programs read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"
#include "recording_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPluginDir = ZARN_REAL_PLUGIN_DIR;

// Keys holding a value anywhere below node (any byte may lead on).
int CountKeys(const TZarnTreeArrayNode& node)
{
    int count = node.Data() != nullptr ? 1 : 0;
    for (int c = 0; c < 256; ++c) {
        if (const TZarnTreeArrayNode* child = node.Child(static_cast<char>(c)))
            count += CountKeys(*child);
    }
    return count;
}

TEST(RealPlugins, AllThreeGive1407KeysAndTheirInformationLines)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    zarn::LoadDictionaries(dict, host, "ZarnNorvane", kPluginDir);

    EXPECT_EQ(CountKeys(dict.Root()), 1407);
    // Four lines per data set, and two that say which of its parts rest on public sources and which
    // are inferred.
    ASSERT_EQ(host.lines.size(), 6u + 3 * 6);
    const struct {
        const char* file;
        const char* summary;
        const char* date;
        const char* urlPath;
        const std::string_view* provenance;
    } blocks[] = {
        {"tel_080" ZARN_PLUGIN_SUFFIX, "携帯電話の電話番号(080)", "  2005/08/24", "/tel_number/mobile80.htm",
         zarn::messages::kProvenanceMobile},
        {"tel_090" ZARN_PLUGIN_SUFFIX, "携帯電話の電話番号(090)", "  2005/09/03", "/tel_number/mobile90.htm",
         zarn::messages::kProvenanceMobile},
        {"tel_phs" ZARN_PLUGIN_SUFFIX, "ＰＨＳ電話番号", "  2005/08/24", "/tel_number/phs.htm",
         zarn::messages::kProvenancePhs},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string* block = &host.lines[6 + 6 * i];
        EXPECT_EQ(block[0], (kPluginDir / blocks[i].file).string());
        EXPECT_EQ(block[1], "  " + zarn::ToCp932(blocks[i].summary));
        EXPECT_EQ(block[2], blocks[i].date);
        EXPECT_EQ(block[3].rfind("  http", 0), 0u) << block[3];
        EXPECT_TRUE(block[3].ends_with(blocks[i].urlPath)) << block[3];
        // A changed table changes the fingerprint the program knows it by (ZarnProvenance.cpp).
        EXPECT_EQ(block[4], "  " + zarn::ToCp932(blocks[i].provenance[0])) << blocks[i].file;
        EXPECT_EQ(block[5], "  " + zarn::ToCp932(blocks[i].provenance[1])) << blocks[i].file;
    }

    const struct {
        const char* line;
        const char* carrier;  // UTF-8
    } numbers[] = {
        {"09010012345", "ﾄﾞｺﾓ四国"},  {"090-9991-2345", "ﾎﾞｰﾀﾞﾌｫﾝ"}, {"08014012345", "ﾄﾞｺﾓ関西"},
        {"07050012345", "鷹山(PHS)"}, {"07060012345", ""},  // 070600 to 070609 are not allocated: 0706 is an inner node
        {"0312345678", ""},           {"0901", "特定できません"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(zarn::ResolveCarrier(dict, n.line), zarn::ToCp932(n.carrier)) << n.line;
    }
    EXPECT_EQ(zarn::ResolveCarrier(dict, "07059912345"), dict.GetString("070599"));
    EXPECT_FALSE(dict.GetString("070599").empty());
}

TEST(RealPlugins, OnlyPhsLoadedLeaves090Unknown)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    ASSERT_TRUE(zarn::LoadDictionaryFile(dict, host, ZARN_REAL_PHS));
    EXPECT_EQ(CountKeys(dict.Root()), 157);
    EXPECT_EQ(zarn::ResolveCarrier(dict, "09012345678"), "");
    EXPECT_EQ(zarn::ResolveCarrier(dict, "07050012345"), zarn::ToCp932("鷹山(PHS)"));
}

// The rows of a table in plugin/data: (key, carrier) in UTF-8, as the table writes them.
std::vector<std::pair<std::string, std::string>> TableRows(const fs::path& table)
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        const std::size_t tab = line.find('\t');
        const std::size_t end = line.find('\t', tab + 1);
        rows.emplace_back(line.substr(0, tab), line.substr(tab + 1, end - tab - 1));
    }
    return rows;
}

TEST(RealPlugins, The2020SetResolvesEveryBlockOfItsTableToItsHolder)
{
    TZarnTreeArrayString dict;
    RecordingHost host;
    ASSERT_EQ(zarn::LoadDictionaries(dict, host, "ZarnNorvane", kPluginDir / "2020").loaded, 1);
    ASSERT_EQ(host.lines.size(), 6u + 6);
    EXPECT_EQ(host.lines[7], "  " + zarn::ToCp932("携帯電話・ＰＨＳの電話番号(070・080・090)"));
    EXPECT_EQ(host.lines[8], "  2020/05/28");
    EXPECT_EQ(host.lines[10], "  " + zarn::ToCp932(zarn::messages::kProvenance2020[0]));

    const auto rows = TableRows(ZARN_TABLE_2020);
    ASSERT_EQ(rows.size(), 2479u);
    EXPECT_EQ(CountKeys(dict.Root()), 2479);
    for (const auto& [key, carrier] : rows)
        EXPECT_EQ(zarn::ResolveCarrier(dict, key + "1234"), zarn::ToCp932(carrier)) << key;
    // Rakuten Mobile's 070-9 blocks came after that day.
    EXPECT_EQ(zarn::ResolveCarrier(dict, "070-9001-2345"), "");
}

}  // namespace
