// The built dictionary plug-ins, opened as bare libraries (no loader in between): what each export hands
// out, byte for byte, and that no export writes past the text it returns.
#include "ZarnDynLib.h"
#include "ZarnTextCodec.h"
#include "tel_abi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// One opened plug-in with its six exports; closed again when the test is done with it.
class Plugin {
public:
    explicit Plugin(const char* path) : library_(zarn::TZarnDynLib::Open(path, &error_))
    {
        if (!library_) {
            error_ = "could not open: " + error_;
            return;
        }
        getCount = Lookup<tel_getCount_fn>("getCount");
        gettel = Lookup<tel_gettel_fn>("gettel");
        getCareer = Lookup<tel_getCareer_fn>("getCareer");
        getSummary = Lookup<tel_getSummary_fn>("getSummary");
        getURL = Lookup<tel_getURL_fn>("getURL");
        getDate = Lookup<tel_getDate_fn>("getDate");
    }

    // Empty when the library opened and has all six exports; otherwise what is wrong.
    std::string Problem() const { return error_; }

    tel_getCount_fn getCount = nullptr;
    tel_gettel_fn gettel = nullptr;
    tel_getCareer_fn getCareer = nullptr;
    tel_getSummary_fn getSummary = nullptr;
    tel_getURL_fn getURL = nullptr;
    tel_getDate_fn getDate = nullptr;

private:
    template <typename Fn>
    Fn Lookup(const char* name)
    {
        void* symbol = library_.Symbol(name);
        if (!symbol)
            error_ += std::string(error_.empty() ? "" : ", ") + "missing export " + name;
        return reinterpret_cast<Fn>(symbol);
    }

    zarn::TZarnDynLib library_;
    std::string error_;
};

constexpr unsigned char kGuard = 0xA5;

// Calls an export into a buffer larger than a ShortText that is filled with a guard pattern, and returns
// the text. Every byte after the length byte and the text must still hold the guard: the callee writes
// exactly N + 1 bytes.
template <typename Call>
std::string ReadShortText(Call&& call)
{
    std::array<unsigned char, 2 * TEL_SHORTTEXT_SIZE> buffer;
    buffer.fill(kGuard);
    call(buffer.data());
    const std::size_t n = buffer[0];
    for (std::size_t i = n + 1; i < buffer.size(); ++i)
        if (buffer[i] != kGuard) {
            ADD_FAILURE() << "byte " << i << " written beyond a text of " << n << " bytes";
            break;
        }
    return std::string(reinterpret_cast<const char*>(buffer.data() + 1), n);
}

std::string Key(const Plugin& p, int32_t i)
{
    return ReadShortText([&](unsigned char* b) { p.gettel(b, i); });
}
std::string Carrier(const Plugin& p, int32_t i)
{
    return ReadShortText([&](unsigned char* b) { p.getCareer(b, i); });
}

struct Expected {
    const char* name;
    const char* path;
    const char* summary;  // UTF-8 here; the plug-in hands out code page 932
    double date;          // OLE Automation day number
    const char* urlPath;
    int32_t count;
    std::vector<std::pair<int, int>> keyRanges;             // inclusive
    std::vector<std::pair<const char*, int>> carriers;      // in order of first appearance, with counts
    std::vector<std::pair<const char*, const char*>> rows;  // telling rows: key → carrier
};

const Expected kPhs{
    "phs",
    TEL_PHS_PATH,
    "ＰＨＳ電話番号",
    38588,
    "/tel_number/phs.htm",
    157,
    {{70500, 70569},
     {70571, 70573},
     {70576, 70582},
     {70584, 70584},
     {70586, 70589},
     {70591, 70594},
     {70599, 70599},
     {70610, 70636},
     {70640, 70670},
     {70672, 70672},
     {70675, 70675},
     {70693, 70699}},
    {{"鷹山(PHS)", 12},
     {"ｳｨﾙｺﾑ(PHS)", 77},
     {"ﾄﾞｺﾓ(PHS)", 19},
     {"ﾄﾞｺﾓ北海道(PHS)", 3},
     {"ﾄﾞｺﾓ東北(PHS)", 5},
     {"ﾄﾞｺﾓ北陸(PHS)", 2},
     {"ﾄﾞｺﾓ東海(PHS)", 5},
     {"ﾄﾞｺﾓ関西(PHS)", 9},
     {"ﾄﾞｺﾓ中国(PHS)", 5},
     {"ﾄﾞｺﾓ四国(PHS)", 3},
     {"ﾄﾞｺﾓ九州(PHS)", 6},
     {"東北ｲﾝﾃﾘｼﾞｪﾝﾄ通信(PHS)", 3},
     {"ｹｲ･ｵﾌﾟﾃｨｺﾑ(PHS)", 6},
     {"ｴﾈﾙｷﾞｱ･ｺﾐｭﾆｹｰｼｮｽﾞ(PHS)", 2}},
    {{"070500", "鷹山(PHS)"},
     {"070501", "ｳｨﾙｺﾑ(PHS)"},
     {"070505", "ｳｨﾙｺﾑ(PHS)"},
     {"070509", "ｳｨﾙｺﾑ(PHS)"},
     {"070510", "ﾄﾞｺﾓ(PHS)"},
     {"070511", "ﾄﾞｺﾓ北海道(PHS)"},
     {"070699", "ｳｨﾙｺﾑ(PHS)"}},
};

const Expected kMobile090{
    "mobile090",
    TEL_090_PATH,
    "携帯電話の電話番号(090)",
    38598,
    "/tel_number/mobile90.htm",
    900,
    {{90100, 90999}},
    {{"ﾄﾞｺﾓ四国", 20},
     {"ﾄﾞｺﾓ中国", 27},
     {"ﾄﾞｺﾓ関西", 83},
     {"ﾄﾞｺﾓ", 205},
     {"ﾄﾞｺﾓ東北", 31},
     {"ﾄﾞｺﾓ九州", 55},
     {"ﾄﾞｺﾓ東海", 59},
     {"KDDI", 166},
     {"ﾂｰｶｰｾﾙﾗｰ東京", 26},
     {"ﾂｰｶｰﾎﾝ関西", 19},
     {"ﾂｰｶｰｾﾙﾗｰ東海", 17},
     {"ﾎﾞｰﾀﾞﾌｫﾝ", 153},
     {"ﾄﾞｺﾓ北海道", 21},
     {"ﾄﾞｺﾓ北陸", 12},
     {"沖縄ｾﾙﾗｰ", 6}},
    {{"090100", "ﾄﾞｺﾓ四国"},
     {"090101", "ﾄﾞｺﾓ中国"},
     {"090103", "ﾄﾞｺﾓ"},
     {"090104", "ﾄﾞｺﾓ"},
     {"090105", "ﾄﾞｺﾓ"},
     {"090110", "KDDI"},
     {"090120", "ﾂｰｶｰｾﾙﾗｰ東京"},
     {"090121", "ﾂｰｶｰｾﾙﾗｰ東京"},
     {"090999", "ﾎﾞｰﾀﾞﾌｫﾝ"}},
};

const Expected kMobile080{
    "mobile080",
    TEL_080_PATH,
    "携帯電話の電話番号(080)",
    38588,
    "/tel_number/mobile80.htm",
    350,
    {{80100, 80221}, {80240, 80249}, {80260, 80262}, {80270, 80276}, {80280, 80282}, {80286, 80286}, {80290, 80292},
     {80295, 80295}, {80298, 80328}, {80332, 80333}, {80338, 80350}, {80361, 80367}, {80374, 80374}, {80376, 80383},
     {80387, 80389}, {80392, 80392}, {80394, 80397}, {80500, 80571}, {80600, 80604}, {80607, 80617}, {80620, 80620},
     {80630, 80633}, {80635, 80636}, {80638, 80643}, {80649, 80670}, {80680, 80680}, {80690, 80695}},
    {{"ﾄﾞｺﾓ", 63},
     {"ﾄﾞｺﾓ関西", 23},
     {"ﾄﾞｺﾓ九州", 19},
     {"ﾄﾞｺﾓ東海", 11},
     {"ﾄﾞｺﾓ中国", 10},
     {"ﾄﾞｺﾓ東北", 14},
     {"ﾄﾞｺﾓ北海道", 6},
     {"ﾄﾞｺﾓ北陸", 3},
     {"ﾄﾞｺﾓ四国", 3},
     {"ﾎﾞｰﾀﾞﾌｫﾝ", 68},
     {"KDDI", 127},
     {"ﾂｰｶｰﾎﾝ関西", 2},
     {"沖縄ｾﾙﾗｰ", 1}},
    {{"080100", "ﾄﾞｺﾓ"},
     {"080120", "ﾄﾞｺﾓ"},
     {"080139", "ﾄﾞｺﾓ"},
     {"080140", "ﾄﾞｺﾓ関西"},
     {"080146", "ﾄﾞｺﾓ関西"},
     {"080152", "ﾄﾞｺﾓ関西"},
     {"080695", "KDDI"}},
};

void PrintTo(const Expected* e, std::ostream* os)
{
    *os << e->name;
}

std::vector<std::string> ExpandKeys(const Expected& e)
{
    std::vector<std::string> keys;
    char buf[8];
    for (const auto& [first, last] : e.keyRanges)
        for (int k = first; k <= last; ++k) {
            std::snprintf(buf, sizeof buf, "%06d", k);
            keys.emplace_back(buf);
        }
    return keys;
}

class ShippedPlugin : public testing::TestWithParam<const Expected*> {
protected:
    void SetUp() override { ASSERT_EQ(plugin.Problem(), "") << GetParam()->path; }
    const Expected& expected = *GetParam();
    Plugin plugin{GetParam()->path};
};

TEST_P(ShippedPlugin, DescribingValues)
{
    EXPECT_EQ(plugin.getCount(), expected.count);
    EXPECT_EQ(ReadShortText(plugin.getSummary), zarn::ToCp932(expected.summary));
    EXPECT_EQ(ReadShortText(plugin.getURL), std::string("https://www.soumu.go.jp") + expected.urlPath);
    const double date = plugin.getDate();
    EXPECT_EQ(date, expected.date);
    EXPECT_EQ(date, std::floor(date)) << "the time of day must be 00:00";
    // Pure functions: a second call gives the same answer.
    EXPECT_EQ(ReadShortText(plugin.getSummary), zarn::ToCp932(expected.summary));
    EXPECT_EQ(plugin.getDate(), date);
}

TEST_P(ShippedPlugin, KeysAreExactlyTheDataSetsInAscendingOrder)
{
    std::vector<std::string> keys;
    for (int32_t i = 0; i < plugin.getCount(); ++i)
        keys.push_back(Key(plugin, i));
    EXPECT_EQ(keys, ExpandKeys(expected));
}

TEST_P(ShippedPlugin, CarriersInOrderOfFirstAppearanceWithTheirCounts)
{
    std::vector<std::pair<std::string, int>> seen;
    for (int32_t i = 0; i < plugin.getCount(); ++i) {
        const std::string carrier = Carrier(plugin, i);
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == carrier; });
        if (it == seen.end())
            seen.emplace_back(carrier, 1);
        else
            ++it->second;
    }
    std::vector<std::pair<std::string, int>> want;
    for (const auto& [name, n] : expected.carriers)
        want.emplace_back(zarn::ToCp932(name), n);
    EXPECT_EQ(seen, want);
}

TEST_P(ShippedPlugin, TellingRows)
{
    std::vector<std::string> keys;
    for (int32_t i = 0; i < plugin.getCount(); ++i)
        keys.push_back(Key(plugin, i));
    for (const auto& [key, carrier] : expected.rows) {
        const auto at = std::find(keys.begin(), keys.end(), key);
        ASSERT_NE(at, keys.end()) << key;
        EXPECT_EQ(Carrier(plugin, static_cast<int32_t>(at - keys.begin())), zarn::ToCp932(carrier)) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(DataSets, ShippedPlugin, testing::Values(&kPhs, &kMobile090, &kMobile080),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(ShippedPlugins, ShareNoKey)
{
    std::set<std::string> all;
    std::size_t rows = 0;
    for (const Expected* e : {&kPhs, &kMobile090, &kMobile080}) {
        Plugin plugin(e->path);
        ASSERT_EQ(plugin.Problem(), "") << e->path;
        for (int32_t i = 0; i < plugin.getCount(); ++i, ++rows)
            all.insert(Key(plugin, i));
    }
    EXPECT_EQ(rows, 1407u);
    EXPECT_EQ(all.size(), 1407u);
}

// The bytes themselves, independent of the codec the expectations above go through.
TEST(ShippedPlugins, TextsAreCodePage932Bytes)
{
    Plugin phs(TEL_PHS_PATH);
    ASSERT_EQ(phs.Problem(), "");
    // "ＰＨＳ電話番号": full-width letters, then kanji.
    EXPECT_EQ(ReadShortText(phs.getSummary), "\x82\x6F\x82\x67\x82\x72\x93\x64\x98\x62\x94\xD4\x8D\x86");
    Plugin m090(TEL_090_PATH);
    ASSERT_EQ(m090.Problem(), "");
    EXPECT_EQ(Carrier(m090, 3), "\xC4\xDE\xBA\xD3");  // 090103 "ﾄﾞｺﾓ": half-width katakana, one byte each
}

// A plug-in built from a fixture table with the longest texts a ShortText holds and an empty carrier.
TEST(FixturePlugin, LongestTextsFillTheWholeShortTextAndNothingBeyond)
{
    Plugin plugin(TEL_FIXTURE_LIMITS_PATH);
    ASSERT_EQ(plugin.Problem(), "");
    ASSERT_EQ(plugin.getCount(), 3);

    // Exactly a ShortText with a guard zone after it: byte 0 is 255, bytes 1..255 the text.
    std::array<unsigned char, TEL_SHORTTEXT_SIZE + 16> buffer;
    buffer.fill(kGuard);
    plugin.gettel(buffer.data(), 1);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[1], '2');
    for (std::size_t i = 2; i <= TEL_SHORTTEXT_MAX; ++i)
        ASSERT_EQ(buffer[i], '9') << "byte " << i;
    for (std::size_t i = TEL_SHORTTEXT_SIZE; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], kGuard) << "byte " << i << " written beyond the ShortText";

    // 382 bytes of UTF-8 in the table, 255 in code page 932.
    std::string carrier = "A";
    for (int i = 0; i < 127; ++i)
        carrier += "ア";
    EXPECT_EQ(Carrier(plugin, 1), zarn::ToCp932(carrier));
    EXPECT_EQ(Carrier(plugin, 1).size(), 255u);
}

TEST(FixturePlugin, EmptyCarrierIsASingleZeroByte)
{
    Plugin plugin(TEL_FIXTURE_LIMITS_PATH);
    ASSERT_EQ(plugin.Problem(), "");
    std::array<unsigned char, TEL_SHORTTEXT_SIZE> buffer;
    buffer.fill(kGuard);
    plugin.getCareer(buffer.data(), 0);
    EXPECT_EQ(buffer[0], 0);
    for (std::size_t i = 1; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], kGuard) << "byte " << i << " written for an empty text";
    EXPECT_EQ(Key(plugin, 0), "1");
    EXPECT_EQ(Carrier(plugin, 2), zarn::ToCp932("ﾄﾞｺﾓ"));
}

// The OLE Automation day number counts from 1899-12-30 across century and leap-day rules.
TEST(FixturePlugin, DatesAsOleAutomationDays)
{
    Plugin limits(TEL_FIXTURE_LIMITS_PATH);  // 2000-02-29
    ASSERT_EQ(limits.Problem(), "");
    EXPECT_EQ(limits.getDate(), 36585.0);
    Plugin empty(TEL_FIXTURE_EMPTY_PATH);  // 1900-03-01: 1900 was no leap year
    ASSERT_EQ(empty.Problem(), "");
    EXPECT_EQ(empty.getDate(), 61.0);
}

TEST(FixturePlugin, TableWithoutRows)
{
    Plugin plugin(TEL_FIXTURE_EMPTY_PATH);
    ASSERT_EQ(plugin.Problem(), "");
    EXPECT_EQ(plugin.getCount(), 0);
    EXPECT_EQ(ReadShortText(plugin.getSummary), zarn::ToCp932("空の表"));
    EXPECT_EQ(ReadShortText(plugin.getURL), "https://example.invalid/empty");
}

}  // namespace
