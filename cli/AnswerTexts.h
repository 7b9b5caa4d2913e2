// The result column's bytes for every answer of the flattened dictionary, in the output encoding, each
// followed by the tab that separates it from the line: converted once, then written per row by index
// with one fixed-size copy, with no conversion and no look-up by text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "OutputSink.h"
#include "ZarnFlatTree.h"

namespace zarn::cli {

class AnswerTexts {
public:
    // Every answer with its tab fits here but for carrier names far longer than any shipped one.
    static constexpr std::size_t kBlock = 32;

    AnswerTexts(const TZarnFlatTree& dict, Encoding output);

    // Writes the answer's text and a tab.
    void Put(OutputSink& sink, std::uint32_t answer) const
    {
        const Entry& entry = FEntries[answer];
        if (entry.length <= kBlock) {
            char* out = sink.Reserve(kBlock);
            std::memcpy(out, entry.bytes, kBlock);
            sink.Commit(entry.length);
        } else {
            sink.Append(FLong[entry.longIndex].data(), entry.length);
        }
    }

    // The same into out, which has room for kBlock bytes; false (nothing written) for a long answer.
    bool PutShort(char* out, std::size_t& length, std::uint32_t answer) const
    {
        const Entry& entry = FEntries[answer];
        std::memcpy(out, entry.bytes, kBlock);
        length = entry.length;
        return entry.length <= kBlock;
    }

    // The most bytes an answer takes with its tab.
    std::size_t Longest() const { return FLongest; }
    // The bytes one answer takes with its tab.
    std::size_t Length(std::uint32_t answer) const { return FEntries[answer].length; }

private:
    struct Entry {
        char bytes[kBlock] = {};
        std::size_t length = 0;     // with the tab
        std::size_t longIndex = 0;  // into FLong when length > kBlock
    };
    std::vector<Entry> FEntries;
    std::vector<std::string> FLong;
    std::size_t FLongest = 0;
};

}  // namespace zarn::cli
