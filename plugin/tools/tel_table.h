// Reading a readable dictionary table (UTF-8, tab-separated) into the rows and describing values of a
// plug-in, refusing everything a plug-in must not carry. The generator tel_datagen writes the result
// out as the plug-in's `tel_data` unit; the table format is described there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tel {

constexpr std::size_t kMaxShortText = 255;  // what fits in a 256-byte ShortText after its length byte

struct Row {
    std::string key;      // code page 932 (ASCII digits)
    std::string carrier;  // code page 932
    std::string text;     // the row as written, for a readable comment in the generated unit
};

struct Header {
    std::string value;     // as written (UTF-8)
    int line = 0;          // 0: not given
    bool refused = false;  // given, but its line was refused (its error is reported already)
};

struct Table {
    Header summary, date, url, count;
    std::string summary932, url932;
    int oleDay = 0;  // the date as the plug-in hands it out: whole days since 1899-12-30
    std::vector<Row> rows;
    std::size_t rowLines = 0;  // every row line, kept or refused, so one bad row is not also a count mismatch
};

// The table's errors, each as "path:line: error: reason", in the order they were found.
class Diagnostics {
public:
    explicit Diagnostics(std::string path) : path_(std::move(path)) {}
    void Error(int line, const std::string& message);
    bool Failed() const { return !messages_.empty(); }
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    std::string path_;
    std::vector<std::string> messages_;
};

// Reads the whole table text (a leading byte-order mark and CR LF line ends are accepted) into table.
// Returns false when diag holds at least one error; table is then incomplete. Lines are counted from 1;
// an error that belongs to no line (a missing header) names the last line.
bool ParseTable(std::string_view content, Table& table, Diagnostics& diag);

}  // namespace tel
