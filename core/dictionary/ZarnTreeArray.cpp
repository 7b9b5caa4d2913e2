#include "ZarnTreeArray.h"

#include <utility>

#include "ZarnCp932Literal.h"
#include "ZarnMessages.h"
#include "ZarnTextCodec.h"

namespace {

// The key's own bytes between the quotes: a key that is no code page 932 text stays as given.
std::string NotFoundMessage(std::string_view key)
{
    constexpr std::string_view open = zarn::Cp932Literal<zarn::messages::kOpenQuote>;
    constexpr std::string_view tail = zarn::Cp932Literal<zarn::messages::kNotFoundTail>;
    std::string message;
    message.reserve(open.size() + key.size() + tail.size());
    message.append(open).append(key).append(tail);
    return message;
}

constexpr char kRootChar = '.';

}  // namespace

EKeyNotFound::EKeyNotFound(std::string_view key) : zarn::EZarnError(NotFoundMessage(key))
{}

std::string EKeyNotFound::Utf8Message() const
{
    return zarn::DecodeCp932(what());
}

TZarnTreeArrayNode::~TZarnTreeArrayNode()
{
    ClearChildren();
}

TZarnTreeArrayNode* TZarnTreeArrayNode::ChildOrNull(char c)
{
    return const_cast<TZarnTreeArrayNode*>(std::as_const(*this).Child(c));
}

TKeyState TZarnTreeArrayNode::OwnState() const
{
    if (FData) {
        return ksValue;
    }
    return FChildren.empty() ? ksAbsent : ksPrefix;
}

// Walks iteratively rather than by recursion, so a very long key cannot exhaust the stack.
void TZarnTreeArrayNode::Insert(std::string_view path, std::unique_ptr<TZarnData> value)
{
    if (path.empty()) {
        return;
    }
    TZarnTreeArrayNode* node = this;
    for (;;) {
        if (node->FChar == 0) {
            node->FChar = path.front();
        }
        if (path.size() == 1) {
            node->FData = std::move(value);  // frees the value held before
            return;
        }
        path.remove_prefix(1);
        TZarnTreeArrayNode* next = node->ChildOrNull(path.front());
        if (next == nullptr) {
            next = node->FChildren.emplace_back(std::make_unique<TZarnTreeArrayNode>()).get();
            node->FChildChars.push_back(path.front());  // the child takes this character in the next step
        }
        node = next;
    }
}

const TZarnTreeArrayNode* TZarnTreeArrayNode::NodeAt(std::string_view path) const
{
    if (path.empty()) {
        return nullptr;
    }
    const TZarnTreeArrayNode* node = this;
    for (path.remove_prefix(1); node != nullptr && !path.empty(); path.remove_prefix(1)) {
        node = node->Child(path.front());
    }
    return node;
}

const TZarnData* TZarnTreeArrayNode::Find(std::string_view path) const
{
    const TZarnTreeArrayNode* node = NodeAt(path);
    return node ? node->FData.get() : nullptr;
}

TKeyState TZarnTreeArrayNode::GetState(std::string_view path) const
{
    const TZarnTreeArrayNode* node = NodeAt(path);
    return node ? node->OwnState() : ksAbsent;
}

// Frees the subtree breadth-first through a work list: a node is destroyed only after its children were
// taken from it, so destruction never recurses however deep the tree is.
void TZarnTreeArrayNode::ClearChildren()
{
    std::vector<std::unique_ptr<TZarnTreeArrayNode>> pending;
    pending.swap(FChildren);
    FChildChars.clear();
    while (!pending.empty()) {
        std::unique_ptr<TZarnTreeArrayNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->FChildren) {
            pending.push_back(std::move(child));
        }
        node->FChildren.clear();
        node->FChildChars.clear();
    }
}

TZarnTreeArray::TZarnTreeArray()
{
    Clear();
}

TZarnTreeArray::~TZarnTreeArray() = default;

void TZarnTreeArray::Clear()
{
    FRoot = std::make_unique<TZarnTreeArrayNode>();
    FRoot->Insert(std::string_view(&kRootChar, 1), nullptr);
}

namespace {

// Every stored path is "." followed by the key. Keys are short (six digits in practice); a small
// buffer on the stack keeps lookups free of heap allocations.
template <typename F>
auto WithRootedPath(std::string_view key, F&& f)
{
    constexpr std::size_t kInline = 64;
    if (key.size() < kInline) {
        char buffer[kInline];
        buffer[0] = kRootChar;
        key.copy(buffer + 1, key.size());
        return f(std::string_view(buffer, key.size() + 1));
    }
    std::string path;
    path.reserve(key.size() + 1);
    path.push_back(kRootChar);
    path.append(key);
    return f(std::string_view(path));
}

}  // namespace

void TZarnTreeArray::Add(std::string_view key, std::unique_ptr<TZarnData> value)
{
    WithRootedPath(key, [&](std::string_view path) { FRoot->Insert(path, std::move(value)); });
}

const TZarnData* TZarnTreeArray::Get(std::string_view key) const
{
    if (!Exists(key)) {
        throw EKeyNotFound(key);
    }
    return WithRootedPath(key, [&](std::string_view path) { return FRoot->Find(path); });
}

bool TZarnTreeArray::Exists(std::string_view key) const
{
    return GetState(key) == ksValue;
}

TKeyState TZarnTreeArray::GetState(std::string_view key) const
{
    return WithRootedPath(key, [&](std::string_view path) { return FRoot->GetState(path); });
}

void TZarnTreeArrayString::AddString(std::string_view key, std::string text)
{
    Add(key, std::make_unique<TZarnDataString>(std::move(text)));
}

std::string_view TZarnTreeArrayString::GetString(std::string_view key) const
{
    return Get(key)->AsText();
}
