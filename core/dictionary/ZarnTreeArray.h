// The number dictionary: a byte-by-byte prefix tree from number prefixes to values.
//
// Besides "present" and "absent" the tree answers whether a key is only the beginning of longer stored
// keys (ksPrefix); carrier resolution depends on that third answer. Every path is stored below a root
// whose key character is '.', so a node's first path character is always its own character.
//
// Keys are raw bytes (code page 932 text); a double-byte character takes two levels. Children are kept
// in insertion order and searched linearly: with digit keys a node has at most ten children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnError.h"

// Base of every value the tree holds. The tree owns its values.
class TZarnData {
public:
    virtual ~TZarnData() = default;
    // The value as text, for the values that are text; resolution reads carriers through this on its
    // hot path, where a dynamic_cast per line would cost more than the whole tree walk.
    virtual std::string_view AsText() const { return {}; }
};

// The only value kind the system stores: a carrier name in code page 932 bytes.
class TZarnDataString : public TZarnData {
public:
    explicit TZarnDataString(std::string text) : FText(std::move(text)) {}
    std::string_view AsText() const override { return FText; }
    std::string FText;
};

enum TKeyState : std::uint8_t {
    ksAbsent = 0,  // no node for the key, or a node with neither value nor children
    ksValue = 1,   // the key holds a value
    ksPrefix = 2,  // no value, but the key begins longer stored keys
};

// Raised by Get/GetString for a key that holds no value. what() is code page 932 text:
// "「" + key + "」が見つかりません", the key's bytes as the caller passed them.
class EKeyNotFound : public zarn::EZarnError {
public:
    explicit EKeyNotFound(std::string_view key);
    std::string Utf8Message() const override;
};

class TZarnTreeArrayNode {
public:
    TZarnTreeArrayNode() = default;
    ~TZarnTreeArrayNode();
    TZarnTreeArrayNode(const TZarnTreeArrayNode&) = delete;
    TZarnTreeArrayNode& operator=(const TZarnTreeArrayNode&) = delete;

    // Stores value (may be null) at the node reached by path; path starts with this node's own character.
    // A value already held there is freed.
    void Insert(std::string_view path, std::unique_ptr<TZarnData> value);
    // The value at the node reached by path, or null. An empty path finds nothing.
    const TZarnData* Find(std::string_view path) const;
    TKeyState GetState(std::string_view path) const;
    // Frees every child, its subtree and their values.
    void ClearChildren();

    // The child led to by the byte c, or null (a linear scan in insertion order). Inline: resolution
    // calls it for every byte of every line.
    const TZarnTreeArrayNode* Child(char c) const
    {
        for (std::size_t i = 0, n = FChildChars.size(); i < n; ++i) {
            if (FChildChars[i] == c) {
                return FChildren[i].get();
            }
        }
        return nullptr;
    }
    // The state this node reports for a path that ends here.
    TKeyState OwnState() const;
    char Char() const { return FChar; }
    const TZarnData* Data() const { return FData.get(); }
    std::size_t ChildCount() const { return FChildren.size(); }
    // The children in insertion order, for copying the tree.
    const TZarnTreeArrayNode& ChildAt(std::size_t index) const { return *FChildren[index]; }

private:
    TZarnTreeArrayNode* ChildOrNull(char c);
    // The node a path ends at (its first character is this node's), or null where the path leaves the tree.
    const TZarnTreeArrayNode* NodeAt(std::string_view path) const;

    std::vector<std::unique_ptr<TZarnTreeArrayNode>> FChildren;
    // The key characters of FChildren, index for index: the linear scan reads these few contiguous bytes
    // instead of visiting every child node.
    std::string FChildChars;
    std::unique_ptr<TZarnData> FData;
    char FChar = 0;  // 0 until the first Insert sets it; never changed afterwards
};

class TZarnTreeArray {
public:
    TZarnTreeArray();
    virtual ~TZarnTreeArray();
    TZarnTreeArray(const TZarnTreeArray&) = delete;
    TZarnTreeArray& operator=(const TZarnTreeArray&) = delete;

    // Frees every node and value and starts again from an empty root.
    void Clear();
    // Stores value under key; a value the key held before is freed.
    void Add(std::string_view key, std::unique_ptr<TZarnData> value);
    // The value under key; raises EKeyNotFound unless the key's state is ksValue.
    const TZarnData* Get(std::string_view key) const;
    bool Exists(std::string_view key) const;
    TKeyState GetState(std::string_view key) const;

    // The root ('.'); resolution walks down from here.
    const TZarnTreeArrayNode& Root() const { return *FRoot; }

private:
    std::unique_ptr<TZarnTreeArrayNode> FRoot;
};

class TZarnTreeArrayString : public TZarnTreeArray {
public:
    void AddString(std::string_view key, std::string text);
    // The carrier stored under key; raises EKeyNotFound unless the key's state is ksValue.
    std::string_view GetString(std::string_view key) const;
};
