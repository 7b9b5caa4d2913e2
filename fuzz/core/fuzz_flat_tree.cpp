// The flattened dictionary against the tree it was made from: the input's first part builds a small
// dictionary (see FuzzDictionary.h), the rest is resolved as one line through both; the answers must be
// the same bytes. The line is also tried cut at every length, so one input checks every prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzDictionary.h"
#include "ZarnFlatTree.h"
#include "ZarnResolve.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    TZarnTreeArrayString dict;
    ReadFuzzDictionary(in, dict);
    const zarn::TZarnFlatTree flat(dict);
    for (std::size_t length = 0; length <= in.size() && length <= 2 * zarn::kLineCut; ++length) {
        const std::string_view line = in.substr(0, length);
        if (zarn::ResolveCarrier(flat, line) != zarn::ResolveCarrier(dict, line))
            std::abort();
    }
    return 0;
}
