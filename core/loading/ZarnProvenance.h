// Where the rows of a data set come from, for the information page. A plug-in tells only its summary,
// date and address, which any plug-in may copy; so the program recognises the data sets it ships by
// their rows themselves (a fingerprint taken while they are read) and says, for those alone, which
// part rests on public lists and which part is inferred. Any other data set gets no such line: the
// program knows nothing of where its rows come from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// FNV-1a (64 bit) over every row as "key TAB carrier LF", in the order the plug-in hands them out.
class DataSetFingerprint {
public:
    void Add(std::string_view key, std::string_view carrier);
    std::uint64_t Value() const { return FHash; }
    std::uint64_t Rows() const { return FRows; }

private:
    void Mix(std::string_view bytes);

    std::uint64_t FHash = 0xCBF29CE484222325ULL;
    std::uint64_t FRows = 0;
};

// The information page's lines on the origin of a data set's rows (code page 932, indented like the
// data set's other lines), or none when the rows are not those of a shipped data set.
std::vector<std::string> ProvenanceLines(const DataSetFingerprint& rows);

}  // namespace zarn
