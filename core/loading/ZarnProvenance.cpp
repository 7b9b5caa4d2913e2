#include "ZarnProvenance.h"

#include "ZarnMessages.h"
#include "ZarnTextCodec.h"

namespace zarn {
namespace {

// The shipped data sets (plugin/data), by the fingerprint and row count of their rows. A table that
// changes changes its fingerprint: the loader tests of the shipped plug-ins then fail until the new
// value is entered here and the text still says the truth about the table.
struct ShippedDataSet {
    std::uint64_t fingerprint;
    std::uint64_t rows;
    const std::string_view* provenance;  // two lines, UTF-8
};

constexpr ShippedDataSet kShipped[] = {
    {0x1E1C046CC36ECB57ULL, 350, messages::kProvenanceMobile},  // mobile080.tsv
    {0x039AA80AE600BF9AULL, 900, messages::kProvenanceMobile},  // mobile090.tsv
    {0x9A32A1325FC9352CULL, 157, messages::kProvenancePhs},     // phs.tsv
    {0xB56D605819E0CB53ULL, 2479, messages::kProvenance2020},   // designations2020.tsv
};

}  // namespace

void DataSetFingerprint::Mix(std::string_view bytes)
{
    for (const char c : bytes) {
        FHash ^= static_cast<unsigned char>(c);
        FHash *= 0x100000001B3ULL;
    }
}

void DataSetFingerprint::Add(std::string_view key, std::string_view carrier)
{
    Mix(key);
    Mix("\t");
    Mix(carrier);
    Mix("\n");
    ++FRows;
}

std::vector<std::string> ProvenanceLines(const DataSetFingerprint& rows)
{
    for (const ShippedDataSet& shipped : kShipped) {
        if (shipped.fingerprint == rows.Value() && shipped.rows == rows.Rows()) {
            return {"  " + ToCp932(shipped.provenance[0]), "  " + ToCp932(shipped.provenance[1])};
        }
    }
    return {};
}

}  // namespace zarn
