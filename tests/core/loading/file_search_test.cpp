/*
 * Runs the file search over a small real folder tree and checks which paths it reports, in what
 * order, and how it ends. Each test gets a fresh tree from SetUp, and TearDown removes it. Scan
 * sets up a search and hands it to Run, which collects the paths from the OnFind handler while
 * Execute walks; Scan then cuts off the root so that expectations stay short. The search is
 * configured entirely through its fields, so these must be set before Execute.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZarnFileSearch.h"
#include "ordinary_user.h"

namespace fs = std::filesystem;

namespace {

// A folder tree made for the scan, removed again at the end:
//   .hidden.so  B.so  a.so  b.txt  noext  "é.so"  link.so -> a.so  dangling.so -> nowhere
//   x.so/inner.so  sub/c.so  .hid/d.so  dirlink -> sub
class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string of its own, and root is
        // taken from it only afterwards.
        std::string templ = (fs::temp_directory_path() / "zarn_scan_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root = templ;
        for (const char* file : {".hidden.so", "B.so", "a.so", "b.txt", "noext", "\xc3\xa9.so", "x.so/inner.so",
                                 "sub/c.so", ".hid/d.so"}) {
            // Makes x.so, sub and .hid on the way; for a file directly in the root the folder is
            // there already.
            fs::create_directories((root / file).parent_path());
            std::ofstream(root / file) << "x";
        }
        fs::create_symlink(root / "a.so", root / "link.so");
        // The target is never created. Making a symbolic link does not require one.
        fs::create_symlink(root / "nowhere", root / "dangling.so");
        fs::create_directory_symlink(root / "sub", root / "dirlink");
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> Run(TZarnFileSearch& search)
    {
        std::vector<std::string> found;
        // The handler refers to this call's found, so the walk has to run in here as well.
        search.OnFind = [&](const std::string& path) { found.push_back(path); };
        search.Execute();
        return found;
    }
    // Paths relative to the root, for readable expectations.
    std::vector<std::string> Scan(const std::string& mask, bool recursive, bool trailingSlash = false)
    {
        TZarnFileSearch search;
        search.Directory = root.string() + (trailingSlash ? "/" : "");
        search.Mask = mask;
        search.Recursive = recursive;
        std::vector<std::string> relative;
        for (const std::string& path : Run(search)) {
            // rfind from position 0 can match only at the start, so this is a prefix test. If a
            // trailing '/' in Directory led to a doubled one, the relative path would begin with
            // '/' and miss its expectation.
            EXPECT_EQ(path.rfind(root.string() + "/", 0), 0u) << path;
            relative.push_back(path.substr(root.string().size() + 1));
        }
        return relative;
    }

    fs::path root;
};

using Paths = std::vector<std::string>;

TEST_F(FileSearchTest, ReportsMatchingFilesInByteOrderAndNeverFolders)
{
    struct Case {
        const char* what;
        std::string mask;
        bool recursive;
        Paths expected;
    };
    // Order is by byte value: '.' comes before 'B', 'B' before 'a', and the bytes of "é" after all
    // ASCII letters.
    const Case cases[] = {
        {"flat: x.so is a folder, links to files count, dangling links do not",
         "*.so",
         false,
         {".hidden.so", "B.so", "a.so", "link.so", "\xc3\xa9.so"}},
        {"recursive: files first, then sub and x.so; .hid and the folder link are not entered",
         "*.so",
         true,
         {".hidden.so", "B.so", "a.so", "link.so", "\xc3\xa9.so", "sub/c.so", "x.so/inner.so"}},
        {"*.* takes names without a dot as well",
         "*.*",
         false,
         {".hidden.so", "B.so", "a.so", "b.txt", "link.so", "noext", "\xc3\xa9.so"}},
        {"the mask is case-sensitive", "*.SO", false, {}},
        {"a literal name", "b.txt", true, {"b.txt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scan(c.mask, c.recursive), c.expected) << c.what;
        EXPECT_EQ(Scan(c.mask, c.recursive, true), c.expected) << c.what << " (with a trailing '/')";
    }
}

TEST_F(FileSearchTest, DefaultsAndDegenerateFolders)
{
    TZarnFileSearch defaults;
    EXPECT_EQ(defaults.Directory, fs::current_path().string());
    EXPECT_EQ(defaults.Mask, "*.*");
    EXPECT_TRUE(defaults.Recursive);
    EXPECT_FALSE(defaults.OnFind);

    TZarnFileSearch missing;
    missing.Directory = (root / "does-not-exist").string();
    EXPECT_TRUE(Run(missing).empty());

    TZarnFileSearch aFile;  // a file given as the folder
    aFile.Directory = (root / "a.so").string();
    EXPECT_TRUE(Run(aFile).empty());

    TZarnFileSearch empty;  // never the file system root
    empty.Directory.clear();
    EXPECT_TRUE(Run(empty).empty());

    TZarnFileSearch silent;  // walks without a handler
    silent.Directory = root.string();
    EXPECT_NO_THROW(silent.Execute());
}

TEST_F(FileSearchTest, UnreadableSubfolderYieldsNothingAndTheWalkGoesOn)
{
    // The recursive result without sub/c.so. x.so comes after sub, so finding x.so/inner.so shows
    // that the walk went on.
    const Paths expected{".hidden.so", "B.so", "a.so", "link.so", "\xc3\xa9.so", "x.so/inner.so"};
    // Permission bits do not hold back root, who could read sub all the same, so the check has to
    // run as an ordinary user.
    EXPECT_TRUE(zarn::test::RunAsOrdinaryUser({root}, [&] {
        fs::permissions(root / "sub", fs::perms::none);
        const Paths found = Scan("*.so", true);
        // Given back before the comparison, whatever its outcome, because TearDown must be able to
        // list and empty sub.
        fs::permissions(root / "sub", fs::perms::owner_all);
        // The verdict goes back as a mere bool, so the paths are printed to show what a failed run
        // found.
        for (const auto& path : found)
            std::fprintf(stderr, "found: %s\n", path.c_str());
        return found == expected;
    }));
}

TEST_F(FileSearchTest, AnExceptionFromTheHandlerEndsTheWalk)
{
    TZarnFileSearch search;
    search.Directory = root.string();
    int calls = 0;
    search.OnFind = [&](const std::string&) {
        ++calls;
        throw std::runtime_error("stop");
    };
    EXPECT_THROW(search.Execute(), std::runtime_error);
    // The default mask matches several files in the root, so a single call shows that nothing was
    // reported after the throw.
    EXPECT_EQ(calls, 1);
}

}  // namespace
