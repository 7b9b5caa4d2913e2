// The column mode of zarn_tel_cli (--csv, --tsv): each record of a spreadsheet file comes out as its own
// bytes, followed by the delimiter, the result of its phone field and its own line end; a header gets the
// new column's name. Large files are worked on by several threads in blocks of whole records, with the
// same bytes as one thread makes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "EncodingDecision.h"
#include "LineProcessor.h"
#include "OutputSink.h"
#include "ZarnCharTables.h"
#include "ZarnCsv.h"
#include "ZarnFlatTree.h"
#include "ZarnLenient.h"
#include "ZarnSummary.h"

namespace zarn::cli {

struct InputBlock;

class CsvProcessor {
public:
    struct Settings {
        Columns columns;
        Encoding input = Encoding::Auto;
        std::optional<Encoding> output;  // none: the input's own encoding
        zarn::Reading reading = zarn::Reading::Exact;
        bool offerLenient = false;  // count the records lenient reading would give a carrier
    };
    // complain says one thing about an input on standard error (UTF-8, without the program's name).
    CsvProcessor(const TZarnTreeArrayString& dict, const Settings& settings, OutputSink& sink,
                 std::function<void(const std::string&)> complain);
    ~CsvProcessor();

    // Threads and block sizes as for the line mode (LineProcessor::Blocks).
    void SetBlocks(const LineProcessor::Blocks& blocks) { FBlocks = blocks; }
    void CountInto(zarn::CarrierTally* tally) { FTally = tally; }

    // Reads fd to its end and writes its records with their results (or counts them); false when the
    // input was refused or had an error, said through complain (its malformed records are still done).
    // Output failures throw OutputError.
    bool Process(int fd, const std::string& inputName);

    std::uint64_t LenientWouldAdd() const;
    const ReplacementReport& Replaced() const { return FReplaced; }

private:
    struct Input;
    class Rows;

    bool ReadInput(Input& in);
    void Fill(Input& in, std::size_t atLeast);
    bool TakeHeader(Input& in, Rows& rows);
    void RunSerial(Input& in, Rows& rows);
    bool RunInBlocks(Input& in, Rows& rows);
    unsigned Workers(const Input& in) const;
    void SayMalformed(std::uint64_t record, std::uint64_t line);
    void SayMalformedOf(Rows& rows, std::uint64_t recordBase, std::uint64_t lineBase);

    const TZarnFlatTree FDict;
    const Settings FSettings;
    OutputSink* FSink;
    std::function<void(const std::string&)> FComplain;
    zarn::CarrierTally* FTally = nullptr;
    LineProcessor::Blocks FBlocks;
    std::uint64_t FLenientWouldAdd = 0;
    ReplacementReport FReplaced;

    std::string FInputName;
    bool FMalformed = false;  // the current input has a malformed record
};

}  // namespace zarn::cli
