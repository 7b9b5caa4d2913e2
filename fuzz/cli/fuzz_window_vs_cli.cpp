// A list file opened in a window against the same file given to the command-line tool: the window decodes
// the whole file (DecodeUnknownText), splits it into rows and resolves each row's code page 932 form
// (BuildResultRows); the tool reads the bytes in its own encoding decision, line rule and resolution
// (LineProcessor, in auto mode, UTF-8 rows). Every row must come out the same: its result and its line.
//
// Layout: byte 0 chooses how the tool reads (bit 0: files in blocks on two threads; bit 1: a small read
// buffer), byte 1 how large the blocks or the buffer are; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZarnResolve.h"
#include "ZarnResultRows.h"
#include "ZarnTextCodec.h"
#include "cli_model.h"

namespace {

using namespace zarn::cli;

const TZarnTreeArrayString& Dictionary()
{
    return model::SharedDictionary();
}

// The rows as the window lists them, written as the tool writes UTF-8 rows.
std::string WindowRows(const std::string& file)
{
    const std::vector<zarn::ResultRow> rows =
        zarn::BuildResultRows(zarn::DecodeUnknownText(file),
                              [](std::string_view cp932) { return zarn::ResolveCarrier(Dictionary(), cp932); });
    std::string out;
    for (const zarn::ResultRow& row : rows) {
        out += zarn::DecodeCp932(row.result);
        out += '\t';
        out += row.original.empty() ? zarn::DecodeCp932(row.line) : row.original;
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned flags = data[0];
    const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
    const model::Settings settings{Encoding::Auto, Encoding::Utf8, false};
    LineProcessor::Blocks blocks;
    if ((flags & 1) != 0)
        blocks = LineProcessor::Blocks{2, 1 + std::size_t{data[1]}, 0};
    const std::size_t buffer =
        (flags & 2) != 0 ? LineProcessor::kMinBufferSize + data[1] % 64 : LineProcessor::kDefaultBufferSize;
    const model::Outcome tool = model::Run(Dictionary(), {file}, settings, buffer, false, blocks);
    const std::string window = WindowRows(file);
    if (tool.rows != window) {
        std::size_t at = 0;
        while (at < tool.rows.size() && at < window.size() && tool.rows[at] == window[at])
            ++at;
        std::fprintf(stderr, "rows differ at byte %zu (tool %zu bytes, window %zu bytes)\n", at, tool.rows.size(),
                     window.size());
        std::abort();
    }
    return 0;
}
