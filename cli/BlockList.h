// --list-blocks: every key of the loaded dictionary with its carrier and the date of the plug-in it came
// from, for joins in a database or a data frame without asking the tool number by number.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ZarnTreeArray.h"

namespace zarn::cli {

class BlockList {
public:
    // Called once a plug-in's rows are all in dict (the loader host's DataSetRead): every key whose value
    // that plug-in stored now has its date ("yyyy/mm/dd").
    void DataSetRead(const TZarnTreeArrayString& dict, const std::string& date);

    struct Row {
        std::string key;      // digits
        std::string carrier;  // code page 932
        std::string date;
    };
    // Every key of dict in byte order of the keys, with the date of the plug-in that stored its value.
    std::vector<Row> Rows(const TZarnTreeArrayString& dict) const;

private:
    // The value each key held after the last plug-in, and the date that came with it. A later plug-in
    // that stores a key again replaces its value by a new one made while the old still lived, so a value
    // of another address always means another plug-in.
    struct Stored {
        const TZarnData* value = nullptr;
        std::string date;
    };
    std::unordered_map<std::string, Stored> FKeys;
};

}  // namespace zarn::cli
