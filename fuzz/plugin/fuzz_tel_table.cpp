// The plug-in table generator's reader on any text. It never crashes; every error names the table and
// a line of it ("t.tsv:N: error: "); and a table it accepts gives only what a plug-in may carry: the
// announced number of rows, keys of digits in ascending order each once, and texts of at most 255 code
// page 932 bytes without control bytes or a trailing space.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tel_table.h"
#include "ZarnDate.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsPluginText(std::string_view cp932)
{
    if (cp932.size() > tel::kMaxShortText || cp932.ends_with(' '))
        return false;
    for (const char c : cp932) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tel::Table table;
    tel::Diagnostics diag("t.tsv");
    const bool accepted = tel::ParseTable(text, table, diag);
    Check(accepted == diag.Messages().empty());

    std::size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    if (!text.empty() && !text.ends_with('\n'))
        ++lines;
    for (const std::string& message : diag.Messages()) {
        Check(message.starts_with("t.tsv:"));
        const std::size_t colon = message.find(':', 6);
        Check(colon != std::string::npos && colon > 6 && colon - 6 <= 10);
        const std::string number = message.substr(6, colon - 6);
        Check(number.find_first_not_of("0123456789") == std::string::npos);
        const unsigned long line = std::stoul(number);
        Check(line >= 1 && line <= (lines == 0 ? 1 : lines));
        Check(message.compare(colon, 9, ": error: ") == 0 && message.size() > colon + 9);
    }
    if (!accepted)
        return 0;

    Check(IsPluginText(table.summary932) && IsPluginText(table.url932));
    Check(std::to_string(table.rows.size()) == std::to_string(std::stoul(table.count.value)));
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const tel::Row& row = table.rows[i];
        Check(!row.key.empty() && row.key.size() <= tel::kMaxShortText);
        Check(row.key.find_first_not_of("0123456789") == std::string::npos);
        Check(i == 0 || table.rows[i - 1].key < row.key);
        Check(IsPluginText(row.carrier));
    }
    using namespace std::chrono;
    Check(table.oleDay >= zarn::OleDayOf(year{1900} / 1 / 1) && zarn::DateOfOleDay(table.oleDay).year() <= year{9999});
    return 0;
}
