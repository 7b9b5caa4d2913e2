// The command-line tool's line processing against the core: two inputs, one after the other through one
// LineProcessor, from files or pipes, with a small read buffer (lines and characters cut at its edges)
// or the real one, must give exactly the rows that the core's codec, line rule and resolution give line
// by line (tests/support/cli_model.h).
//
// Layout: byte 0 chooses the settings (bits 0-1 input encoding: auto, utf-8, cp932, auto; bit 2 cp932
// output; bit 3 CR LF rows; bit 4 pipes; bit 5 the small buffer; bit 6 files in blocks on two threads),
// byte 1 where the bytes split into the two inputs, byte 2 how much larger than the least the small
// buffer is (and how large the blocks are); the rest is the two inputs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_model.h"

namespace {

using namespace zarn::cli;

const TZarnTreeArrayString& Dictionary()
{
    return model::SharedDictionary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned flags = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t split = rest.size() * data[1] / 255;
    const std::vector<std::string> inputs = {rest.substr(0, split), rest.substr(split)};

    static constexpr Encoding kInputs[] = {Encoding::Auto, Encoding::Utf8, Encoding::Cp932, Encoding::Auto};
    model::Settings settings{kInputs[flags & 3], (flags & 4) != 0 ? Encoding::Cp932 : Encoding::Utf8, (flags & 8) != 0};
    const bool pipe = (flags & 16) != 0;
    const bool small = (flags & 32) != 0;
    const std::size_t buffer = small ? LineProcessor::kMinBufferSize + data[2] % 64 : LineProcessor::kDefaultBufferSize;
    // A pipe's encoding is decided on what the buffer holds from its first non-ASCII byte (at most
    // 64 KiB), the model looks at all of it: they agree only while all of it fits.
    if (pipe && settings.input == Encoding::Auto && (small || rest.size() > 60000))
        settings.input = Encoding::Utf8;

    // A file whose start shows the zero bytes of UTF-16 without a mark is read as UTF-16; the model
    // decodes only marked UTF-16. Such inputs are read under a named encoding in both.
    if (settings.input == Encoding::Auto && !pipe) {
        for (const std::string& input : inputs) {
            if (zarn::FindUnmarkedUtf16(std::string_view(input).substr(0, 4096)) != zarn::TextMark::None)
                settings.input = Encoding::Utf8;
        }
    }
    const model::Outcome expected = model::Expect(Dictionary(), inputs, settings);
    LineProcessor::Blocks blocks;
    if ((flags & 64) != 0)
        blocks = LineProcessor::Blocks{2, 1 + std::size_t{data[2]}, 0};
    const model::Outcome got = model::Run(Dictionary(), inputs, settings, buffer, pipe, blocks);
    if (got.rows != expected.rows || got.rowCount != expected.rowCount || got.errors != expected.errors ||
        got.replaced != expected.replaced || got.firstReplacedLine != expected.firstReplacedLine) {
        std::size_t at = 0;
        while (at < got.rows.size() && at < expected.rows.size() && got.rows[at] == expected.rows[at])
            ++at;
        std::fprintf(stderr, "rows differ at byte %zu (tool %zu bytes, %llu rows; core %zu bytes, %llu rows)\n", at,
                     got.rows.size(), static_cast<unsigned long long>(got.rowCount), expected.rows.size(),
                     static_cast<unsigned long long>(expected.rowCount));
        std::abort();
    }
    return 0;
}
