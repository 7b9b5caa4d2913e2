#include "BlockList.h"

#include <algorithm>
#include <functional>

namespace zarn::cli {
namespace {

// Calls visit(key, value) for every key below node that holds a value; key is the path below the root.
void VisitKeys(const TZarnTreeArrayNode& node, std::string& key,
               const std::function<void(const std::string&, const TZarnData&)>& visit)
{
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        const TZarnTreeArrayNode& child = node.ChildAt(i);
        key.push_back(child.Char());
        if (child.Data() != nullptr)
            visit(key, *child.Data());
        VisitKeys(child, key, visit);
        key.pop_back();
    }
}

}  // namespace

void BlockList::DataSetRead(const TZarnTreeArrayString& dict, const std::string& date)
{
    std::string key;
    VisitKeys(dict.Root(), key, [&](const std::string& path, const TZarnData& value) {
        Stored& stored = FKeys[path];
        if (stored.value != &value) {
            stored.value = &value;
            stored.date = date;
        }
    });
}

std::vector<BlockList::Row> BlockList::Rows(const TZarnTreeArrayString& dict) const
{
    std::vector<Row> rows;
    std::string key;
    VisitKeys(dict.Root(), key, [&](const std::string& path, const TZarnData& value) {
        const auto found = FKeys.find(path);
        const bool known = found != FKeys.end() && found->second.value == &value;
        rows.push_back(Row{path, std::string(value.AsText()), known ? found->second.date : std::string()});
    });
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return rows;
}

}  // namespace zarn::cli
