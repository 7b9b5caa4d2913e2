// tel_datagen: turns one readable dictionary table (UTF-8, tab-separated) into the plug-in's `tel_data`
// unit, a C file of code page 932 ShortTexts. It runs at build time, so every problem a table can have is
// refused here, with "file:line: error: reason", rather than shipped in a plug-in:
//
//   # comment                       ignored, as are empty lines
//   @summary<TAB>text               the data set's short title
//   @date<TAB>yyyy-mm-dd            the date of the data
//   @url<TAB>address                the web page the table was compiled from
//   @count<TAB>n                    the number of rows, checked against the rows
//   key<TAB>carrier[<TAB>note]      one row: a number prefix of digits, its carrier, an optional note
//
// Rows come in ascending key order with no key twice; a key, carrier, summary or address must have a code
// page 932 form of at most 255 bytes. The note (where the row comes from) stays in the table only.
//
// Usage: tel_datagen TABLE OUTPUT. Exit status 0 on success, 1 for a faulty table, 2 for an unreadable
// table or unwritable output, 64 for wrong usage. On failure no output file is left behind, so the build
// cannot go on with a stale table.

#include "ZarnTextCodec.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kMaxShortText = 255;  // what fits in a 256-byte ShortText after its length byte

struct Row {
    std::string key;      // code page 932 (ASCII digits)
    std::string carrier;  // code page 932
    std::string text;     // the row as written, for a readable comment in the generated unit
};

struct Header {
    std::string value;  // as written (UTF-8)
    int line = 0;       // 0: not given
};

struct Table {
    Header summary, date, url, count;
    std::string summary932, url932;
    int year = 0, month = 0, day = 0;
    std::vector<Row> rows;
    std::size_t rowLines = 0;  // every row line, kept or refused, so one bad row is not also a count mismatch
};

class Diagnostics {
public:
    explicit Diagnostics(std::string path) : path_(std::move(path)) {}
    void Error(int line, const std::string& message)
    {
        std::cerr << path_ << ':' << line << ": error: " << message << '\n';
        ++errors_;
    }
    bool Failed() const { return errors_ > 0; }

private:
    std::string path_;
    int errors_ = 0;
};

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
    char buf[16];
    for (const char32_t c : chars) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : ", ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// The code page 932 form of a text that must fit in a ShortText, or nothing after reporting why not.
std::optional<std::string> ShortText932(std::string_view utf8, std::string_view what, int line,
                                        Diagnostics& diag)
{
    zarn::Cp932Encoding enc = zarn::EncodeCp932(utf8);
    if (!enc.lossless()) {
        diag.Error(line, std::string(what) + " has characters with no code page 932 form: " +
                             CodePoints(enc.unmappable));
        return std::nullopt;
    }
    if (enc.bytes.size() > kMaxShortText) {
        diag.Error(line, std::string(what) + " is " + std::to_string(enc.bytes.size()) +
                             " bytes in code page 932; at most 255 bytes fit");
        return std::nullopt;
    }
    return std::move(enc.bytes);
}

bool AllDigits(std::string_view s)
{
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool ParseDate(std::string_view s, int& year, int& month, int& day)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !AllDigits(s.substr(0, 4)) ||
        !AllDigits(s.substr(5, 2)) || !AllDigits(s.substr(8, 2)))
        return false;
    year = std::stoi(std::string(s.substr(0, 4)));
    month = std::stoi(std::string(s.substr(5, 2)));
    day = std::stoi(std::string(s.substr(8, 2)));
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || month < 1 || month > 12 || day < 1)
        return false;
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

void ParseHeader(std::string_view line, int lineNo, Table& table, Diagnostics& diag)
{
    const auto fields = SplitTabs(line);
    const std::string_view name = fields[0].substr(1);
    Header* header = name == "summary" ? &table.summary
                     : name == "date"  ? &table.date
                     : name == "url"   ? &table.url
                     : name == "count" ? &table.count
                                       : nullptr;
    if (!header) {
        diag.Error(lineNo, "unknown header '@" + std::string(name) +
                               "'; expected @summary, @date, @url or @count");
        return;
    }
    if (fields.size() != 2 || fields[1].empty()) {
        diag.Error(lineNo, "malformed header: expected '@" + std::string(name) + "<TAB>value'");
        return;
    }
    if (header->line != 0) {
        diag.Error(lineNo, "header '@" + std::string(name) + "' given twice (first at line " +
                               std::to_string(header->line) + ")");
        return;
    }
    header->value = std::string(fields[1]);
    header->line = lineNo;
}

void ParseRow(std::string_view line, int lineNo, Table& table, std::map<std::string, int>& keyLines,
              Diagnostics& diag)
{
    ++table.rowLines;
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
    const auto [it, inserted] = keyLines.emplace(key, lineNo);
    if (!inserted) {
        diag.Error(lineNo, "duplicate key " + key + " (first at line " + std::to_string(it->second) + ")");
        return;
    }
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

    if (table.summary.line)
        if (auto s = ShortText932(table.summary.value, "summary", table.summary.line, diag))
            table.summary932 = std::move(*s);
    if (table.url.line)
        if (auto s = ShortText932(table.url.value, "url", table.url.line, diag))
            table.url932 = std::move(*s);
    if (table.date.line && !ParseDate(table.date.value, table.year, table.month, table.day))
        diag.Error(table.date.line, "bad date '" + table.date.value +
                                        "': expected a calendar date yyyy-mm-dd from 1900-01-01 on");
    if (table.count.line) {
        const std::string& v = table.count.value;
        if (!AllDigits(v) || v.size() > 9)
            diag.Error(table.count.line, "bad count '" + v + "': expected a number of rows");
        else if (std::stoul(v) != table.rowLines)
            diag.Error(table.count.line, "@count says " + v + " rows but the table has " +
                                             std::to_string(table.rowLines));
    }
}

bool ParseTable(const std::string& content, Table& table, Diagnostics& diag)
{
    std::string_view rest(content);
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    std::map<std::string, int> keyLines;
    int lineNo = 0;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        ++lineNo;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#'))
            continue;
        if (!zarn::IsValidUtf8(line)) {
            diag.Error(lineNo, "line is not valid UTF-8");
            continue;
        }
        if (line.starts_with('@'))
            ParseHeader(line, lineNo, table, diag);
        else
            ParseRow(line, lineNo, table, keyLines, diag);
    }
    CheckHeaders(table, lineNo == 0 ? 1 : lineNo, diag);
    return !diag.Failed();
}

// A C string literal holding a ShortText: the length byte, then the bytes. Octal escapes always take three
// digits, so a digit that follows one can never be swallowed by it.
std::string ShortTextLiteral(const std::string& bytes)
{
    std::string out = "(const unsigned char*)\"";
    char buf[8];
    auto escape = [&](unsigned char c) {
        std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(c));
        out += buf;
    };
    escape(static_cast<unsigned char>(bytes.size()));
    out += "\" \"";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?')
            out += static_cast<char>(c);
        else
            escape(c);
    }
    out += '"';
    return out;
}

// Text for a C comment: the comment must not end early.
std::string CommentText(std::string text)
{
    for (std::size_t at; (at = text.find("*/")) != std::string::npos;)
        text.replace(at, 2, "* /");
    return text;
}

std::string Generate(const Table& table, const std::string& tableName)
{
    std::ostringstream c;
    c << "/* Generated by tel_datagen from " << tableName << ". Do not edit: change the table instead. */\n"
      << "#include \"tel_data.h\"\n\n";
    if (!table.rows.empty()) {
        c << "static const TelRow tel_rows[" << table.rows.size() << "] = {\n";
        for (const Row& row : table.rows)
            c << "    {" << ShortTextLiteral(row.key) << ", " << ShortTextLiteral(row.carrier) << "}, /* "
              << CommentText(row.text) << " */\n";
        c << "};\n\n";
    }
    c << "const TelTable tel_table = {\n"
      << "    " << (table.rows.empty() ? "0" : "tel_rows") << ",\n"
      << "    " << table.rows.size() << ",\n"
      << "    " << ShortTextLiteral(table.summary932) << ",\n"
      << "    " << ShortTextLiteral(table.url932) << ",\n"
      << "    " << table.year << ", " << table.month << ", " << table.day << ",\n"
      << "};\n";
    return c.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tel_datagen TABLE OUTPUT\n"
                     "  Turns a dictionary table (UTF-8, tab-separated) into the plug-in's tel_data C unit.\n";
        return 64;
    }
    const std::string tablePath = argv[1];
    const std::filesystem::path outPath = argv[2];
    std::error_code ec;
    std::filesystem::remove(outPath, ec);  // a failed run must not leave an older table behind

    std::ifstream in(tablePath, std::ios::binary);
    if (!in) {
        std::cerr << tablePath << ": error: cannot read the table: " << std::generic_category().message(errno)
                  << '\n';
        return 2;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << tablePath << ": error: cannot read the table\n";
        return 2;
    }

    Table table;
    Diagnostics diag(tablePath);
    if (!ParseTable(content, table, diag))
        return 1;

    const std::string code = Generate(table, std::filesystem::path(tablePath).filename().string());
    std::filesystem::path tmpPath = outPath;
    tmpPath += ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out << code;
        out.close();
        if (!out) {
            std::cerr << tmpPath.string() << ": error: cannot write the generated table\n";
            std::filesystem::remove(tmpPath, ec);
            return 2;
        }
    }
    std::filesystem::rename(tmpPath, outPath, ec);
    if (ec) {
        std::cerr << outPath.string() << ": error: cannot write the generated table: " << ec.message() << '\n';
        std::filesystem::remove(tmpPath, ec);
        return 2;
    }
    return 0;
}
