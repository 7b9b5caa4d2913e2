// The windows' save of an opened spreadsheet file: the file as it was opened, each record with the
// result of its telephone number appended as a last field, by the same record rules as the command-line
// tool's column mode (ZarnCsv.h): records, header, encoding and line ends as opened. The phone column is
// found as a person finds it: the first column whose values read as telephone numbers.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn::sheet {

// The delimiter of a spreadsheet file by its name (UTF-8): ',' for .csv, TAB for .tsv (any case), else 0.
char DelimiterOfFileName(std::string_view name);

// A spreadsheet file as it was opened.
struct OpenedSheet {
    std::string bytes;
    char delimiter = 0;
    std::string fileName;  // UTF-8, without its folder
};

// How the file is laid out, read from its first records.
struct SheetLayout {
    bool utf8 = false;                       // else code page 932
    std::size_t markLength = 0;              // a UTF-8 byte-order mark's
    bool header = false;                     // the first record names the columns
    std::optional<std::size_t> phoneColumn;  // 0-based; none when no column reads as telephone numbers
    std::vector<std::string> columnNames;    // UTF-8, one per field of the first record: the header's
                                             // texts, or the columns' numbers ("3 列目") without one
};

// Whether a field's text (code page 932) reads as a telephone number: read leniently, "0", a digit other
// than 0, and 8 or 9 more digits (so a zero-padded ID such as 0000012345 does not).
bool ReadsAsPhoneNumber(std::string_view cp932);

// The layout from the first records (at most kLayoutRecords).
inline constexpr std::size_t kLayoutRecords = 200;
SheetLayout ReadLayout(const OpenedSheet& sheet);

// The result of a field's text (code page 932 in, code page 932 out).
using Resolver = std::function<std::string_view(std::string_view cp932)>;

// The file with the result of each record's field `column` appended (the header gets columnName, UTF-8),
// in the file's encoding, line ends as they were; a record with fewer fields gets an empty result, a
// malformed one (a quote that does not close) its line as it was.
std::string WithResults(const OpenedSheet& sheet, const SheetLayout& layout, std::size_t column,
                        const Resolver& resolve, std::string_view columnName);

// What the window says after the save: which column it used (UTF-8).
std::string ColumnUsedText(const SheetLayout& layout, std::size_t column);

// The name a save proposes: the file's name with suffix before its extension ("list.csv" -> "list_事業者.csv").
std::string ProposedSheetFileName(std::string_view fileName, std::string_view suffix);

// One save of an opened spreadsheet as either window makes it: the column (the phone column, else the one
// the person picks), the name and extension the save dialog proposes, the new contents and what the window
// says after. The windows keep only their dialogs and the writing of the file.
class SheetSave {
public:
    // The person's pick among the columns' names (UTF-8), 0-based; none when they cancel.
    using AskColumn = std::function<std::optional<std::size_t>(const std::vector<std::string>& columnNames)>;

    // None when no column reads as telephone numbers and the person picks none. The sheet outlives the save.
    static std::optional<SheetSave> Begin(const OpenedSheet& sheet, const AskColumn& ask);

    std::string ProposedName() const;    // UTF-8, with the window's suffix ("list_事業者.csv")
    std::string_view Extension() const;  // "csv" or "tsv", as the file was opened
    std::string Contents(const Resolver& resolve) const;
    std::string DoneText() const;  // which column was used (UTF-8)

private:
    SheetSave(const OpenedSheet& sheet, SheetLayout layout, std::size_t column)
        : FSheet(&sheet), FLayout(std::move(layout)), FColumn(column)
    {}
    const OpenedSheet* FSheet;
    SheetLayout FLayout;
    std::size_t FColumn;
};

}  // namespace zarn::sheet
