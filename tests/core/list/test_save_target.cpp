// The checks before a save and the words for a failed one, which both windows show.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "ZarnSaveTarget.h"

namespace {

namespace fs = std::filesystem;
using zarn::SaveObstacle;

TEST(SaveTarget, ObstaclesAreKnownBeforeWriting)
{
    // The name is fixed, and create_directories accepts a folder that is already there, so one
    // left by a broken run does no harm.
    const fs::path dir = fs::temp_directory_path() / "zarn_save_target";
    fs::create_directories(dir);
    const fs::path plain = dir / "plain.txt";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // first check.
    std::ofstream(plain) << "x";
    EXPECT_EQ(zarn::FindSaveObstacle(dir, dir / "out.tsv"), SaveObstacle::None);
    EXPECT_EQ(zarn::FindSaveObstacle(dir, plain), SaveObstacle::None);  // an existing file is replaced
    EXPECT_EQ(zarn::FindSaveObstacle(dir / "missing", dir / "missing" / "out.tsv"), SaveObstacle::FolderMissing);
    EXPECT_EQ(zarn::FindSaveObstacle(plain, plain / "out.tsv"), SaveObstacle::FolderMissing);  // a file, no folder
    // Reached even after a failed check, since EXPECT, unlike ASSERT, does not leave the test.
    fs::remove_all(dir);
}

TEST(SaveTarget, TheWordsNameTheFolderOrTheFile)
{
    // No obstacle gives an empty text. Of the others, only FileNotWritable names the file; the
    // folder obstacles name "d".
    EXPECT_EQ(zarn::SaveObstacleText(SaveObstacle::None, "d", "f"), "");
    EXPECT_EQ(zarn::SaveObstacleText(SaveObstacle::FolderMissing, "d", "f"), "保存先のフォルダ「d」がありません。");
    EXPECT_EQ(zarn::SaveObstacleText(SaveObstacle::ReadOnlyFileSystem, "d", "f"),
              "保存先のフォルダ「d」は読み取り専用のファイルシステムにあります。");
    EXPECT_EQ(zarn::SaveObstacleText(SaveObstacle::FolderNotWritable, "d", "f"),
              "保存先のフォルダ「d」に書き込む権限がありません。");
    EXPECT_EQ(zarn::SaveObstacleText(SaveObstacle::FileNotWritable, "d", "f"), "「f」に書き込む権限がありません。");

    EXPECT_EQ(zarn::SaveFailureCause(ENOENT, "os"), "保存先のフォルダがありません。");
    EXPECT_EQ(zarn::SaveFailureCause(EACCES, "os"), "書き込む権限がありません。");
    EXPECT_EQ(zarn::SaveFailureCause(ENOSPC, "os"), "ディスクの空き容量が足りません。");
    EXPECT_EQ(zarn::SaveFailureCause(EROFS, "os"), "読み取り専用のファイルシステムです。");
    // A cause without words of its own falls back to the system's message, put in parentheses.
    EXPECT_EQ(zarn::SaveFailureCause(EIO, "Input/output error"), "(Input/output error)");
#ifdef _WIN32
    // Windows error codes share the words of their errno counterparts, and 1117 takes the same
    // fallback as EIO.
    EXPECT_EQ(zarn::SaveFailureCauseWin32(3 /* ERROR_PATH_NOT_FOUND */, "os"), "保存先のフォルダがありません。");
    EXPECT_EQ(zarn::SaveFailureCauseWin32(5 /* ERROR_ACCESS_DENIED */, "os"), "書き込む権限がありません。");
    EXPECT_EQ(zarn::SaveFailureCauseWin32(112 /* ERROR_DISK_FULL */, "os"), "ディスクの空き容量が足りません。");
    EXPECT_EQ(zarn::SaveFailureCauseWin32(1117 /* ERROR_IO_DEVICE */, "device"), "(device)");
#endif
}

}  // namespace
