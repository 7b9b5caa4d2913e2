// What both windows say of a path a list cannot be opened from, and of the files a drop left out.
#include <gtest/gtest.h>

#include "ZarnOpenProblem.h"

namespace {

TEST(OpenProblem, MissingAndNotAFileHaveTheirOwnWords)
{
    using zarn::OpenPathProblem;
    EXPECT_EQ(zarn::OpenProblemText("/tmp/無い.txt", OpenPathProblem::Missing),
              "「/tmp/無い.txt」\nファイルが見つかりません。");
    EXPECT_EQ(zarn::OpenProblemText("/tmp", OpenPathProblem::NotAFile), "「/tmp」はﾌｧｲﾙではありません。");
    EXPECT_EQ(zarn::OpenProblemText("/tmp/a.txt", OpenPathProblem::None), "");
}

TEST(OpenProblem, DropIgnoredCountsTheFilesLeftOut)
{
    EXPECT_EQ(zarn::DropIgnoredText(0), "");
    EXPECT_EQ(zarn::DropIgnoredText(1),
              "最初のファイルだけを読み込みました (ほかの 1 個のファイルは読み込んでいません)");
    EXPECT_EQ(zarn::DropIgnoredText(12),
              "最初のファイルだけを読み込みました (ほかの 12 個のファイルは読み込んでいません)");
}

}  // namespace
