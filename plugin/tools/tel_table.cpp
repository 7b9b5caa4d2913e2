/*
 * Turns the text of a dictionary table into checked rows and header values, recording errors in a
 * Diagnostics instead of stopping at the first one. ParseTable cuts the text into lines, screens
 * their bytes, and passes each remaining line to ParseHeader or ParseRow, which fill the shared
 * Table. Rows are converted to code page 932 as they are read, while header values are only
 * stored. CheckHeaders converts and checks those values, so it has to run after the last line,
 * when the row total is known.
 */
#include "tel_table.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "ZarnDate.h"
#include "ZarnTextCodec.h"

namespace tel {
namespace {

// Yields one field more than there are tabs, so the result is never empty and callers may use
// fields[0] unchecked. Adjacent or trailing tabs give empty fields: "090<TAB>" becomes "090" and
// "". The fields are views into the caller's text, not copies.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

std::string CodePoints(const std::vector<char32_t>& chars)
{
    std::string out;
    // The longest piece is ", U+10FFFF", 10 characters plus the terminating NUL, so 16 bytes are
    // enough.
    char buf[16];
    for (const char32_t c : chars) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : ", ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Where a line's first control character is (a byte below 0x20 other than TAB, or 0x7F), or npos. A
// plug-in's text holding one would break the rows and lines of what the programs write.
std::size_t FirstControl(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return i;
    }
    return std::string_view::npos;
}

bool EndsInSpace(std::string_view utf8)
{
    // The second suffix is the ideographic space U+3000, compared as its whole byte sequence
    // rather than as a single character.
    return utf8.ends_with(' ') || utf8.ends_with("\u3000");
}

// The code page 932 form of a text that must fit in a ShortText, or nothing after reporting why not.
std::optional<std::string> ShortText932(std::string_view utf8, std::string_view what, int line, Diagnostics& diag)
{
    // Invisible in every list and easily typed by mistake, so never taken as meant.
    if (EndsInSpace(utf8)) {
        diag.Error(line, std::string(what) + " ends in a space");
        return std::nullopt;
    }
    zarn::Cp932Encoding enc = zarn::EncodeCp932(utf8);
    if (!enc.lossless()) {
        diag.Error(line,
                   std::string(what) + " has characters with no code page 932 form: " + CodePoints(enc.unmappable));
        return std::nullopt;
    }
    if (enc.bytes.size() > kMaxShortText) {
        diag.Error(line, std::string(what) + " is " + std::to_string(enc.bytes.size()) +
                             " bytes in code page 932; at most 255 bytes fit");
        return std::nullopt;
    }
    // The explicit move is needed because bytes is a member of the local enc; returning it plainly
    // would copy the string.
    return std::move(enc.bytes);
}

bool AllDigits(std::string_view s)
{
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    // An empty text is not a number. This also keeps empty strings away from the std::stoi and
    // std::stoul calls that rely on this check.
    return !s.empty();
}

// A date yyyy-mm-dd from 1900-01-01 on as the day number a plug-in hands out.
std::optional<int> ParseDate(std::string_view s)
{
    // The length is tested first, so the fixed positions and substrings after it exist. Months and
    // days need their leading zero: "2024-1-05" has 9 characters and is refused.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !AllDigits(s.substr(0, 4)) || !AllDigits(s.substr(5, 2)) ||
        !AllDigits(s.substr(8, 2)))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{std::stoi(std::string(s.substr(0, 4)))},
                              month{unsigned(std::stoi(std::string(s.substr(5, 2))))},
                              day{unsigned(std::stoi(std::string(s.substr(8, 2))))}};
    // ok() rejects dates the calendar lacks, such as 2023-02-29 or month 13, which the digit
    // checks let through.
    if (!date.ok() || date.year() < year{1900})
        return std::nullopt;
    return zarn::OleDayOf(date);
}

// Returns a pointer into table, so callers write straight to the matching member. Names must match
// exactly, including case; an unknown one gives null.
Header* FindHeader(Table& table, std::string_view name)
{
    return name == "summary" ? &table.summary
           : name == "date"  ? &table.date
           : name == "url"   ? &table.url
           : name == "count" ? &table.count
                             : nullptr;
}

// A header line refused for its bytes still counts as given, so it is not also reported missing, and
// its value is not checked again.
void NoteRefusedHeader(std::string_view line, int lineNo, Table& table)
{
    // For "@date<TAB>x" the tab is at index 5, so 4 characters from index 1 give "date". Without a
    // tab the count is huge and substr stops at the end of the line.
    Header* header = FindHeader(table, line.substr(1, line.find('\t') - 1));
    if (header && header->line == 0) {
        header->line = lineNo;
        header->refused = true;
    }
}

void ParseHeader(std::string_view line, int lineNo, Table& table, Diagnostics& diag)
{
    const auto fields = SplitTabs(line);
    const std::string_view name = fields[0].substr(1);
    Header* header = FindHeader(table, name);
    if (!header) {
        diag.Error(lineNo, "unknown header '@" + std::string(name) + "'; expected @summary, @date, @url or @count");
        return;
    }
    if (fields.size() != 2 || fields[1].empty()) {
        diag.Error(lineNo, "malformed header: expected '@" + std::string(name) + "<TAB>value'");
        return;
    }
    // A first line that NoteRefusedHeader marked also counts here, so a later good line for the
    // same header is reported as given twice.
    if (header->line != 0) {
        diag.Error(lineNo, "header '@" + std::string(name) + "' given twice (first at line " +
                               std::to_string(header->line) + ")");
        return;
    }
    header->value = std::string(fields[1]);
    // A non-zero line is what marks the header as given; a malformed line returns earlier and
    // leaves it at 0.
    header->line = lineNo;
}

void ParseRow(std::string_view line, int lineNo, Table& table, std::map<std::string, int>& keyLines, Diagnostics& diag)
{
    const auto fields = SplitTabs(line);
    if (fields.size() < 2) {
        diag.Error(lineNo, "malformed row: expected 'key<TAB>carrier', found no tab");
        return;
    }
    if (fields.size() > 3) {
        diag.Error(lineNo, "malformed row: " + std::to_string(fields.size()) +
                               " tab-separated fields; expected key, carrier and an optional note");
        return;
    }
    const std::string key(fields[0]);
    if (!AllDigits(key)) {
        diag.Error(lineNo, "key '" + key + "' is not a number prefix of ASCII digits 0-9");
        return;
    }
    if (key.size() > kMaxShortText) {
        diag.Error(lineNo, "key is " + std::to_string(key.size()) + " bytes long; at most 255 bytes fit");
        return;
    }
    // The key is recorded before the order and carrier checks, so a repeat of a row refused by
    // those is still reported as a duplicate. emplace keeps the first line number when the key
    // exists.
    const auto [it, inserted] = keyLines.emplace(key, lineNo);
    if (!inserted) {
        diag.Error(lineNo, "duplicate key " + key + " (first at line " + std::to_string(it->second) + ")");
        return;
    }
    // Keys compare as text, not as numbers: "10" comes before "9", and "090" before "0901". The
    // comparison is with the last row kept, so a refused row does not shift the expected order.
    if (!table.rows.empty() && key < table.rows.back().key) {
        diag.Error(lineNo, "key " + key + " is out of order: rows must come in ascending key order, and it follows " +
                               table.rows.back().key);
        return;
    }
    auto carrier = ShortText932(fields[1], "carrier", lineNo, diag);
    if (!carrier)
        return;
    table.rows.push_back(Row{key, std::move(*carrier), key + ' ' + std::string(fields[1])});
}

// Checks the headers once every line is read: all four must be there and agree with the rows.
void CheckHeaders(Table& table, int lastLine, Diagnostics& diag)
{
    const struct {
        Header& header;
        const char* name;
        const char* form;
    } required[] = {{table.summary, "summary", "text"},
                    {table.date, "date", "yyyy-mm-dd"},
                    {table.url, "url", "address"},
                    {table.count, "count", "number of rows"}};
    for (const auto& r : required)
        if (r.header.line == 0)
            diag.Error(lastLine, std::string("missing header '@") + r.name + "<TAB>" + r.form + "'");

    if (table.summary.line && !table.summary.refused)
        if (auto s = ShortText932(table.summary.value, "summary", table.summary.line, diag))
            table.summary932 = std::move(*s);
    if (table.url.line && !table.url.refused)
        if (auto s = ShortText932(table.url.value, "url", table.url.line, diag))
            table.url932 = std::move(*s);
    if (table.date.line && !table.date.refused) {
        if (const auto day = ParseDate(table.date.value))
            table.oleDay = *day;
        else
            diag.Error(table.date.line,
                       "bad date '" + table.date.value + "': expected a calendar date yyyy-mm-dd from 1900-01-01 on");
    }
    if (table.count.line && !table.count.refused) {
        const std::string& v = table.count.value;
        // At most 9 digits means at most 999999999, which fits a 32-bit unsigned long, so
        // std::stoul cannot throw here.
        if (!AllDigits(v) || v.size() > 9)
            diag.Error(table.count.line, "bad count '" + v + "': expected a number of rows");
        else if (std::stoul(v) != table.rowLines)
            diag.Error(table.count.line,
                       "@count says " + v + " rows but the table has " + std::to_string(table.rowLines));
    }
}

}  // namespace

bool ParseTable(std::string_view content, Table& table, Diagnostics& diag)
{
    std::string_view rest(content);
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    std::map<std::string, int> keyLines;
    int lineNo = 0;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // A last line without a newline consumes the rest and ends the loop. A final newline adds
        // no extra empty line, so "a\nb\n" counts as two lines.
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        ++lineNo;
        // Only one carriage return is dropped; a second one stays in the line and is reported as a
        // control character below.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#'))
            continue;
        const bool isRow = !line.starts_with('@');
        if (isRow)
            ++table.rowLines;  // also when refused below, so a bad row is not also a count mismatch
        if (!zarn::IsValidUtf8(line)) {
            diag.Error(lineNo, "line is not valid UTF-8");
            if (!isRow)
                NoteRefusedHeader(line, lineNo, table);
            continue;
        }
        if (const std::size_t at = FirstControl(line); at != std::string_view::npos) {
            const char control = line[at];
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(control)));
            diag.Error(lineNo, std::string("line holds the control character ") + code +
                                   (control == '\r' ? " (a carriage return: the line ends in CR CR LF?)" : "") +
                                   "; only TAB may appear, between fields");
            if (!isRow)
                NoteRefusedHeader(line, lineNo, table);
            continue;
        }
        if (!isRow)
            ParseHeader(line, lineNo, table, diag);
        else
            ParseRow(line, lineNo, table, keyLines, diag);
    }
    CheckHeaders(table, lineNo == 0 ? 1 : lineNo, diag);
    // Errors already in diag before the call make the result false too.
    return !diag.Failed();
}

void Diagnostics::Error(int line, const std::string& message)
{
    messages_.push_back(path_ + ':' + std::to_string(line) + ": error: " + message);
}

}  // namespace tel
