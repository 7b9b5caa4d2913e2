/*
 * Converts each answer once, in index order, and stores it with its tab in its entry's fixed block
 * or, when too long, in FLong.
 */
#include "AnswerTexts.h"

#include <algorithm>

#include "ZarnTextCodec.h"

namespace zarn::cli {

AnswerTexts::AnswerTexts(const TZarnFlatTree& dict, Encoding output) : FEntries(dict.AnswerCount())
{
    for (std::uint32_t i = 0; i < FEntries.size(); ++i) {
        const std::string_view cp932 = dict.Answer(i);
        std::string text = output == Encoding::Cp932 ? std::string(cp932) : DecodeCp932(cp932);
        text.push_back('\t');
        Entry& entry = FEntries[i];
        entry.length = text.size();
        FLongest = std::max(FLongest, text.size());
        // The tab counts: 31 bytes of text make 32 and still fit kBlock, 32 bytes make 33 and go
        // to FLong.
        if (text.size() <= kBlock) {
            std::memcpy(entry.bytes, text.data(), text.size());
        } else {
            entry.longIndex = FLong.size();
            FLong.push_back(std::move(text));
        }
    }
}

}  // namespace zarn::cli
