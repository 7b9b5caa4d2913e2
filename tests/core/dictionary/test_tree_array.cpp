/*
 * Checks the key tree through its three answers for a key: a value is stored there, the key is
 * only the beginning of longer ones, or it is absent. Most tests add a few keys to a string tree
 * and query it, while those about ownership store counted objects in the plain tree and watch the
 * live count. The last test works on a bare node, without a tree around it. The live count is
 * shared by the whole program, so each test that uses it relies on the earlier ones having freed
 * everything.
 */
#include <gtest/gtest.h>

#include "ZarnTreeArray.h"

namespace {

// Counts live instances so the tests can see the tree free the values it owns.
struct CountedData : TZarnData {
    static inline int live = 0;
    CountedData() { ++live; }
    ~CountedData() override { --live; }
};

struct StateCase {
    const char* key;
    TKeyState expected;
};

TEST(TreeArray, EmptyTreeKnowsNoKeyNotEvenTheEmptyOne)
{
    TZarnTreeArrayString tree;
    // The empty key is absent here, yet it becomes a prefix as soon as any longer key is stored.
    // "." is tried because the root node carries that character, which must not be reachable as a
    // key.
    for (const char* key : {"", "0", "090123", "."}) {
        EXPECT_EQ(tree.GetState(key), ksAbsent) << key;
        EXPECT_FALSE(tree.Exists(key)) << key;
    }
}

TEST(TreeArray, StatesAroundOneStoredKey)
{
    TZarnTreeArrayString tree;
    tree.AddString("090123", "carrier");
    // A lookup starts at the root and must use up the whole key: "0901234" runs past the stored
    // key, and "90123" is absent although it occurs inside it.
    const StateCase cases[] = {
        {"090123", ksValue},   {"09012", ksPrefix}, {"0", ksPrefix},      {"", ksPrefix},
        {"0901234", ksAbsent}, {"1", ksAbsent},     {"090124", ksAbsent}, {"90123", ksAbsent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree.GetState(c.key), c.expected) << c.key;
    }
    EXPECT_EQ(tree.GetString("090123"), "carrier");
}

TEST(TreeArray, KeysOfDifferentLengthsCoexist)
{
    TZarnTreeArrayString tree;
    tree.AddString("0901", "A");
    tree.AddString("090123", "B");
    EXPECT_EQ(tree.GetState("0901"), ksValue);
    EXPECT_EQ(tree.GetState("090123"), ksValue);
    EXPECT_EQ(tree.GetState("09012"), ksPrefix);
    EXPECT_EQ(tree.GetString("0901"), "A");
    EXPECT_EQ(tree.GetString("090123"), "B");
}

TEST(TreeArray, AddingAKeyAgainKeepsTheSecondValueAndFreesTheFirst)
{
    {
        TZarnTreeArray tree;
        tree.Add("090123", std::make_unique<CountedData>());
        auto second = std::make_unique<CountedData>();
        // Add takes ownership, so the address is noted before the move to tell later which object
        // the tree holds.
        const TZarnData* secondPtr = second.get();
        EXPECT_EQ(CountedData::live, 2);
        tree.Add("090123", std::move(second));
        // The first value is freed during Add itself, not when the tree is destroyed.
        EXPECT_EQ(CountedData::live, 1);
        EXPECT_EQ(tree.Get("090123"), secondPtr);
    }
    EXPECT_EQ(CountedData::live, 0) << "destroying the tree frees its values";

    TZarnTreeArrayString strings;
    strings.AddString("080100", "first");
    strings.AddString("080100", "second");
    EXPECT_EQ(strings.GetString("080100"), "second");
}

TEST(TreeArray, GetOfAKeyWithoutValueRaisesKeyNotFoundWithTheKey)
{
    TZarnTreeArrayString tree;
    tree.AddString("090123", "x");
    // "「0901」が見つかりません" in code page 932.
    const std::string expected = "\x81\x75"
                                 "0901"
                                 "\x81\x76\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
    // One key that is only a prefix, one that runs past the stored key, and the empty one: all
    // three must throw, but the message is compared for the first alone.
    for (const char* key : {"0901", "0901234", ""}) {
        try {
            (void)tree.GetString(key);
            ADD_FAILURE() << "no exception for " << key;
        } catch (const EKeyNotFound& e) {
            if (std::string(key) == "0901") {
                EXPECT_EQ(std::string(e.what()), expected);
            }
        }
    }
    EXPECT_THROW(tree.Get("1"), EKeyNotFound);
}

TEST(TreeArray, ClearLeavesATreeThatBehavesLikeANewOne)
{
    TZarnTreeArray tree;
    tree.Add("090123", std::make_unique<CountedData>());
    tree.Add("0701", std::make_unique<CountedData>());
    tree.Clear();
    EXPECT_EQ(CountedData::live, 0);
    for (const char* key : {"", "0", "090123", "0701"}) {
        EXPECT_EQ(tree.GetState(key), ksAbsent) << key;
    }
    // Clear must leave the root in place with its own character, as the Add that follows builds on
    // it.
    EXPECT_EQ(tree.Root().Char(), '.');
    tree.Add("5", std::make_unique<CountedData>());
    EXPECT_EQ(tree.GetState("5"), ksValue);
    EXPECT_EQ(tree.GetState(""), ksPrefix);
}

TEST(TreeArray, TheEmptyKeyStoresAtTheRoot)
{
    TZarnTreeArrayString tree;
    tree.AddString("", "root");
    EXPECT_EQ(tree.GetState(""), ksValue);
    EXPECT_EQ(tree.GetString(""), "root");
    EXPECT_EQ(tree.Root().Char(), '.');
}

TEST(TreeArray, ChildrenKeepInsertionOrderAndNulAndHighBytesAreOrdinaryKeys)
{
    TZarnTreeArrayString tree;
    // The literal is split because "\01" would be read as one octal escape. The length is given
    // because construction from a plain char pointer would stop at the NUL.
    const std::string nul("0\0"
                          "1",
                          3);
    tree.AddString(nul, "nul");
    tree.AddString("\x82\x4f", "fullwidth zero");
    tree.AddString("9", "nine");
    EXPECT_EQ(tree.GetString(nul), "nul");
    EXPECT_EQ(tree.GetState(std::string("0\0", 2)), ksPrefix);
    // The tree branches on bytes, not characters, so the first half of a two-byte character is a
    // prefix of its own.
    EXPECT_EQ(tree.GetState("\x82"), ksPrefix);
    EXPECT_EQ(tree.GetString("\x82\x4f"), "fullwidth zero");
    ASSERT_EQ(tree.Root().ChildCount(), 3u);
    EXPECT_EQ(tree.Root().Child('0')->Char(), '0');
    EXPECT_EQ(tree.Root().Child('9')->Char(), '9');
}

TEST(TreeArray, AVeryLongKeyNeitherOverflowsTheStackOnInsertNorOnDestruction)
{
    // Each character is one level, which makes the tree two million levels deep; code recursing
    // once per level would exhaust an ordinary stack. The inner scope makes the destructor run
    // within the test.
    const std::string key(2'000'000, '7');
    {
        TZarnTreeArrayString tree;
        tree.AddString(key, "deep");
        EXPECT_EQ(tree.GetState(key), ksValue);
        EXPECT_EQ(tree.GetState(key.substr(0, 1000)), ksPrefix);
    }
}

TEST(TreeArrayNode, FindAndStateFollowThePathFromTheNodesOwnCharacter)
{
    TZarnTreeArrayNode node;
    // A new node has the character 0 and takes over the first one of the path inserted. Paths
    // given to a node therefore include its own character, here 'a'.
    EXPECT_EQ(node.Char(), 0);
    node.Insert("abc", std::make_unique<TZarnDataString>("v"));
    EXPECT_EQ(node.Char(), 'a');
    EXPECT_EQ(node.Find(""), nullptr);
    EXPECT_EQ(node.Find("a"), nullptr);
    ASSERT_NE(node.Find("abc"), nullptr);
    EXPECT_EQ(static_cast<const TZarnDataString*>(node.Find("abc"))->FText, "v");
    EXPECT_EQ(node.GetState("ab"), ksPrefix);
    EXPECT_EQ(node.GetState("abc"), ksValue);
    EXPECT_EQ(node.GetState("abd"), ksAbsent);
    // A node whose value was taken away and that has no children reports absent.
    node.Insert("abc", nullptr);
    EXPECT_EQ(node.GetState("abc"), ksAbsent);
    // The node for 'c' remains without its value, and having that child is enough to keep "ab" a
    // prefix until the children are cleared.
    EXPECT_EQ(node.GetState("ab"), ksPrefix);
    node.ClearChildren();
    EXPECT_EQ(node.GetState("ab"), ksAbsent);
    EXPECT_EQ(node.ChildCount(), 0u);
}

}  // namespace
