#include "ZarnFlatTree.h"

#include <algorithm>
#include <map>

#include "ZarnResolve.h"

namespace zarn {
namespace {

// Calls visit(node, depth) for every node the resolution can reach (depth 0 is the root), parents
// before children, and leave(node, depth) once all of a node's children were visited. A key is never
// longer than the cut, so nothing below that depth is reached, and the walk keeps an explicit stack of
// at most that many frames however deep the tree goes.
template <typename Visit, typename Leave>
void WalkReachable(const TZarnTreeArrayNode& root, Visit visit, Leave leave)
{
    struct Frame {
        const TZarnTreeArrayNode* node;
        std::size_t nextChild;
    };
    std::vector<Frame> stack;
    stack.reserve(kLineCut + 1);
    visit(root, 0);
    stack.push_back({&root, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        const std::size_t depth = stack.size() - 1;
        if (depth < kLineCut && top.nextChild < top.node->ChildCount()) {
            const TZarnTreeArrayNode& child = top.node->ChildAt(top.nextChild++);
            visit(child, depth + 1);
            stack.push_back({&child, 0});
        } else {
            leave(*top.node, depth);
            stack.pop_back();
        }
    }
}

// Offsets into the rows are in bytes, so the walk adds them to a byte pointer without a multiplication.
std::uint32_t ByteOffset(std::size_t index)
{
    return static_cast<std::uint32_t>(index * sizeof(std::uint32_t));
}

}  // namespace

TZarnFlatTree::TZarnFlatTree()
{
    Rebuild(TZarnTreeArrayString());
}

void TZarnFlatTree::Rebuild(const TZarnTreeArrayString& tree)
{
    const std::array<std::uint16_t, 256> classOf = AssignByteClasses(tree);
    BuildRows(tree, classOf);
    BuildDigitTable();
}

std::array<std::uint16_t, 256> TZarnFlatTree::AssignByteClasses(const TZarnTreeArrayString& tree)
{
    // Classes: every byte that some reachable node is led to by, in byte order; 0 for the rest.
    std::array<bool, 256> leads{};
    WalkReachable(
        tree.Root(),
        [&](const TZarnTreeArrayNode& node, std::size_t depth) {
            if (depth > 0) {
                leads[static_cast<unsigned char>(node.Char())] = true;
            }
        },
        [](const TZarnTreeArrayNode&, std::size_t) {});
    std::array<std::uint16_t, 256> classOf{};
    FClassCount = 1;
    for (std::size_t b = 0; b < leads.size(); ++b) {
        if (leads[b]) {
            classOf[b] = static_cast<std::uint16_t>(FClassCount++);
        }
    }
    for (std::size_t b = 0; b < classOf.size(); ++b) {
        FSlotOf[b] = static_cast<std::uint16_t>(ByteOffset(classOf[b]));
    }
    FEndsSlot = ByteOffset(FClassCount);
    FGoesOnSlot = ByteOffset(FClassCount + 1);
    // A key never holds '-' or ' ' (resolution removes them), so what the tree has under them is never
    // reached; in the fast walk they lead back to the row they are read in.
    FSlotOf['-'] = FSlotOf[' '] = static_cast<std::uint16_t>(ByteOffset(FClassCount + 2));

    return classOf;
}

void TZarnFlatTree::BuildRows(const TZarnTreeArrayString& tree, const std::array<std::uint16_t, 256>& classOf)
{
    const std::size_t rowSize = FClassCount + 2;  // a row without its own offset, as rows are compared
    FAnswers.assign({std::string(), std::string(kUnidentified)});
    std::map<std::string, std::uint32_t, std::less<>> answerOf{{"", kAnswerEmpty},
                                                               {std::string(kUnidentified), kAnswerUnidentified}};
    const auto intern = [&](std::string_view text) {
        const auto known = answerOf.find(text);
        if (known != answerOf.end()) {
            return known->second;
        }
        const auto index = static_cast<std::uint32_t>(FAnswers.size());
        FAnswers.emplace_back(text);
        answerOf.emplace(std::string(text), index);
        return index;
    };

    // The rows under construction, one per node on the path from the root: the slots filled as the
    // children are finished, then the two answers. The answers follow the shortening search: a node
    // holding a value answers with it either way; an inner node without one answers "unidentified" when
    // the key ends there and the empty text when it goes on; any other node passes on what its parent
    // would answer for a key going on below it. The root answers the empty text both ways (an empty key,
    // or a first byte that leads nowhere).
    std::vector<std::vector<std::uint32_t>> building;
    building.reserve(kLineCut + 1);
    std::map<std::vector<std::uint32_t>, std::uint32_t> rowOf;
    FRows.assign(RowSize(), 0);  // row 0: never reached
    WalkReachable(
        tree.Root(),
        [&](const TZarnTreeArrayNode& node, std::size_t depth) {
            std::vector<std::uint32_t> row(rowSize, 0);
            if (depth > 0) {
                const std::uint32_t parentGoesOn = building.back()[rowSize - 1];
                switch (node.OwnState()) {
                    case ksValue: row[rowSize - 2] = row[rowSize - 1] = intern(node.Data()->AsText()); break;
                    case ksPrefix:
                        row[rowSize - 2] = kAnswerUnidentified;
                        row[rowSize - 1] = kAnswerEmpty;
                        break;
                    case ksAbsent: row[rowSize - 2] = row[rowSize - 1] = parentGoesOn; break;
                }
            }
            building.push_back(std::move(row));
        },
        [&](const TZarnTreeArrayNode& node, std::size_t depth) {
            auto [known, added] = rowOf.try_emplace(std::move(building.back()), 0);
            if (added) {
                known->second = ByteOffset(FRows.size());
                FRows.insert(FRows.end(), known->first.begin(), known->first.end());
                FRows.push_back(known->second);
            }
            building.pop_back();
            if (depth > 0) {
                building.back()[classOf[static_cast<unsigned char>(node.Char())]] = known->second;
            } else {
                FRoot = known->second;
            }
        });
}

std::uint32_t TZarnFlatTree::FollowDigits(std::uint32_t row, std::uint32_t number, bool& ended) const
{
    const auto* const rows = reinterpret_cast<const unsigned char*>(FRows.data());
    const char digits[3] = {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                            static_cast<char>('0' + number % 10)};
    ended = false;
    for (const char digit : digits) {
        const std::uint32_t next = Load(rows + FSlotOf[static_cast<unsigned char>(digit)] + row);
        if (next == 0) {
            ended = true;
            return Load(rows + row + FGoesOnSlot);
        }
        row = next;
    }
    return row;
}

bool TZarnFlatTree::LeadsNowhere(std::uint32_t row) const
{
    const auto* const rows = reinterpret_cast<const unsigned char*>(FRows.data());
    for (std::uint32_t slot = 0; slot < FEndsSlot; slot += sizeof(std::uint32_t)) {
        if (Load(rows + row + slot) != 0) {
            return false;
        }
    }
    return Load(rows + row + FEndsSlot) == Load(rows + row + FGoesOnSlot);
}

void TZarnFlatTree::BuildDigitTable()
{
    // A block per distinct row three digits down; a dictionary with more of them than this walks every
    // line instead (the table would no longer stay in the cache, and building it would cost more than it
    // saves on a short input).
    constexpr std::size_t kMaxBlocks = 256;
    FRowBytes = static_cast<std::uint32_t>(RowSize() * sizeof(std::uint32_t));
    FDigitTop.assign(kDigitBlock, 0);
    FDigitBlocks.clear();
    const auto giveUp = [this] {
        FDigitTop.clear();
        FDigitBlocks.clear();
    };
    // The entry for where a walk stands: false when it does not fit.
    const auto entry = [this](std::uint32_t value, bool ended, std::uint16_t& out) {
        const std::uint32_t number = ended ? value : value / FRowBytes;
        if (number >= kDigitAnswer) {
            return false;
        }
        out = static_cast<std::uint16_t>(ended ? kDigitAnswer | number : number);
        return true;
    };
    std::map<std::uint32_t, std::uint16_t> blockOf;  // row -> its block's number
    for (std::uint32_t high = 0; high < kDigitBlock; ++high) {
        bool ended = false;
        const std::uint32_t row = FollowDigits(FRoot, high, ended);
        if (ended) {
            if (!entry(row, true, FDigitTop[high])) {
                return giveUp();
            }
            continue;
        }
        const auto [known, added] = blockOf.try_emplace(row, static_cast<std::uint16_t>(blockOf.size()));
        if (added) {
            if (blockOf.size() > kMaxBlocks) {
                return giveUp();
            }
            for (std::uint32_t low = 0; low < kDigitBlock; ++low) {
                std::uint32_t below = FollowDigits(row, low, ended);
                if (!ended && LeadsNowhere(below)) {
                    // A leaf whose answer is the same whether the key ends there or goes on (the usual
                    // six-digit key with its carrier): what follows cannot change it.
                    ended = true;
                    below = Load(reinterpret_cast<const unsigned char*>(FRows.data()) + below + FEndsSlot);
                }
                FDigitBlocks.push_back(0);
                if (!entry(below, ended, FDigitBlocks.back())) {
                    return giveUp();
                }
            }
        }
        FDigitTop[high] = known->second;
    }
    if (FDigitBlocks.empty() && std::all_of(FDigitTop.begin(), FDigitTop.end(),
                                            [](std::uint16_t top) { return top == (kDigitAnswer | kAnswerEmpty); })) {
        // No key begins with a digit: the walk stops at the first byte anyway.
        FDigitTop.clear();
    }
}

std::uint32_t TZarnFlatTree::WalkOn(const unsigned char* p, const unsigned char* end, std::uint32_t row) const
{
    const auto* const rows = reinterpret_cast<const unsigned char*>(FRows.data());
    const bool whole = ForEachKeyByteIn(p, end, [&](char c) {
        const std::uint32_t next = Load(rows + FSlotOf[static_cast<unsigned char>(c)] + row);
        if (next == 0) {
            return false;
        }
        row = next;
        return true;
    });
    return Load(rows + row + (whole ? FEndsSlot : FGoesOnSlot));
}

}  // namespace zarn
