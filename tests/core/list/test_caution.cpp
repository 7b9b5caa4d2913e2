// The caution under the results and the counts in the status bar: what the user is told the results mean.
#include <gtest/gtest.h>

#include "ZarnCaution.h"
#include "ZarnLoader.h"
#include "ZarnResolve.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"

namespace {

struct CautionCase {
    const char* what;
    std::vector<std::string> dates;
    std::string expected;  // UTF-8
};

class Caution : public ::testing::TestWithParam<CautionCase> {};

TEST_P(Caution, IsBuiltFromTheDatesOfTheDataSetsRead)
{
    const CautionCase& c = GetParam();
    // The caution is built in code page 932, so it is decoded before the comparison with the UTF-8
    // text.
    EXPECT_EQ(zarn::DecodeCp932(zarn::BuildCaution(c.dates, "/opt/zarn_tel/dll")), c.expected);
}

const std::string kMoved =
    " 時点で番号帯が割り当てられていた事業者です。その後、番号ポータビリティなどでほかの事業者に移った番号もあります。";

// Dates come in plug-in order, unsorted and with repeats. 2005/09/03, 2005/08/24, 2005/09/03 must
// give the range from the oldest to the newest, and three equal dates a single date without a
// range.
INSTANTIATE_TEST_SUITE_P(
    LoadedPlugins, Caution,
    ::testing::Values(
        CautionCase{"none",
                    {},
                    "電話番号辞書が読み込まれていません。辞書プラグイン (" + std::string(zarn::PluginMask()) +
                        ") を「/opt/zarn_tel/dll」に置いてください。"},
        CautionCase{"one", {"2005/09/03"}, "結果は 2005/09/03" + kMoved},
        CautionCase{
            "three, two dates", {"2005/09/03", "2005/08/24", "2005/09/03"}, "結果は 2005/08/24～2005/09/03" + kMoved},
        CautionCase{"three, one date", {"2006/01/31", "2006/01/31", "2006/01/31"}, "結果は 2006/01/31" + kMoved}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "three, two
        // dates" becomes "three__two_dates".
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == ',')
                ch = '_';
        return name;
    });

TEST(ResultTally, CountsEachKindOfResultAndGroupsThousands)
{
    zarn::ResultTally tally;
    // An empty result and the unidentified text have counts of their own; any other text, such as
    // "X", counts as resolved. Five results thus give 2 + 1 + 2.
    for (std::string_view result : {std::string_view("\x83\x68\x83\x52\x83\x82"), std::string_view(),
                                    zarn::kUnidentified, std::string_view("X"), std::string_view()}) {
        tally.Add(result);
    }
    EXPECT_EQ(tally.rows, 5u);
    EXPECT_EQ(tally.resolved, 2u);
    EXPECT_EQ(tally.unidentified, 1u);
    EXPECT_EQ(tally.empty, 2u);
    EXPECT_EQ(zarn::DecodeCp932(zarn::TallyText(tally)), "全 5 行: 特定 2 / 特定できません 1 / 結果なし 2");
    // The narrow window's forms keep every number, in the same order.
    EXPECT_EQ(zarn::DecodeCp932(zarn::TallyText(tally, zarn::TallyForm::Short)), "全 5 行: 特定 2 / 不明 1 / なし 2");
    EXPECT_EQ(zarn::DecodeCp932(zarn::TallyText(tally, zarn::TallyForm::Numbers)), "全 5 行: 2 / 1 / 2");

    // The fields are rows, resolved, unidentified and empty, and the last three add up to the
    // first: 1,000 + 0 + 1,233,567 = 1,234,567.
    tally = zarn::ResultTally{1234567, 1000, 0, 1233567};
    EXPECT_EQ(zarn::DecodeCp932(zarn::TallyText(tally)),
              "全 1,234,567 行: 特定 1,000 / 特定できません 0 / 結果なし 1,233,567");
}

}  // namespace
