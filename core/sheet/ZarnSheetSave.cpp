/*
 * Adds one result column to a spreadsheet held in memory and leaves its other bytes as they were.
 * SheetSave::Begin reads the layout from the first records and settles the column, asking only
 * when no column qualifies; Contents then walks the whole file again with that layout. Both passes
 * go through ForEachRecord, so they agree on where records end. Field texts are turned into code
 * page 932 for the number test and the resolver, and results are turned back into the file's
 * encoding.
 */
#include "ZarnSheetSave.h"

#include <algorithm>
#include <cctype>

#include "ZarnCsv.h"
#include "ZarnLenient.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn::sheet {
namespace {

std::string ToCp932(const SheetLayout& layout, const std::string& text)
{
    return layout.utf8 ? EncodeCp932(text).bytes : text;
}

std::string FromCp932(const SheetLayout& layout, std::string_view cp932)
{
    return layout.utf8 ? DecodeCp932(cp932) : std::string(cp932);
}

// Calls each(record bytes, span) for the records of bytes from `from`, with the field `column`.
template <typename Each>
void ForEachRecord(std::string_view bytes, std::size_t from, char delimiter, std::size_t column, Each each)
{
    // The scan is told that the input ends here, so it never asks for more bytes. Each pass takes
    // at least one byte, a blank line its line end, so the loop finishes.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t pos = from;
    while (pos < bytes.size()) {
        csv::RecordSpan span;
        bool malformed = false;
        if (csv::ScanRecord(s + pos, bytes.size() - pos, delimiter, true, column, span) == csv::Scan::Malformed) {
            csv::MalformedLength(s + pos, bytes.size() - pos, span.openQuote, span);
            malformed = true;
        }
        // each gets everything from the record's start to the end of the file and must cut it with
        // span. In a malformed record span may still hold a field found before the open quote, so
        // the flag has to be tested first.
        if (!each(bytes.substr(pos), span, malformed))
            return;
        pos += span.length + span.lineEndLength;
    }
}

}  // namespace

char DelimiterOfFileName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return 0;
    std::string extension(name.substr(dot + 1));
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "csv" ? ',' : extension == "tsv" ? '\t' : 0;
}

bool ReadsAsPhoneNumber(std::string_view cp932)
{
    const ReducedNumber reduced = ReduceLenient(cp932);
    const std::string_view number = reduced.view();
    // The length test comes first and keeps both index reads in range. A reduced "0312345678"
    // passes with 10 digits and '3' second; "0000012345" fails on its second digit.
    return (number.size() == 10 || number.size() == 11) && number[0] == '0' && number[1] != '0';
}

SheetLayout ReadLayout(const OpenedSheet& sheet)
{
    SheetLayout layout;
    const std::string_view bytes = sheet.bytes;
    layout.markLength = FindTextMark(bytes) == TextMark::Utf8 ? 3 : 0;
    // Every byte after the mark is tested, not just the first records. A file of pure ASCII counts
    // as UTF-8, so its results are written in UTF-8.
    layout.utf8 = IsValidUtf8(bytes.substr(layout.markLength));

    // The fields of the first records, in code page 932.
    std::vector<std::vector<std::string>> records;
    ForEachRecord(bytes, layout.markLength, sheet.delimiter, 0,
                  [&](std::string_view rest, const csv::RecordSpan& span, bool) {
                      // Malformed records are counted too: their length already stops at the line
                      // end, and RecordFields gives the text from the open quote as the last
                      // field.
                      std::vector<std::string> fields = csv::RecordFields(rest.substr(0, span.length), sheet.delimiter);
                      for (std::string& field : fields)
                          field = ToCp932(layout, field);
                      records.push_back(std::move(fields));
                      return records.size() < kLayoutRecords;
                  });
    if (records.empty())
        return layout;

    // The first column where at least half of the values that are there read as telephone numbers,
    // counted below the first record, which may be a header.
    const std::size_t from = records.size() > 1 ? 1 : 0;
    std::size_t columns = 0;
    for (const auto& record : records)
        columns = std::max(columns, record.size());
    for (std::size_t column = 0; column < columns && !layout.phoneColumn; ++column) {
        std::size_t values = 0, numbers = 0;
        for (std::size_t r = from; r < records.size(); ++r) {
            if (column < records[r].size() && !records[r][column].empty()) {
                ++values;
                numbers += ReadsAsPhoneNumber(records[r][column]) ? 1 : 0;
            }
        }
        // Empty fields are in neither count. With 10 values, 5 numbers are enough and 4 are not.
        // Without numbers > 0 a wholly empty column would pass as 0 >= 0.
        if (numbers > 0 && 2 * numbers >= values)
            layout.phoneColumn = column;
    }
    // A header: the first record's field there is no telephone number (with no such column: none of its
    // fields is one), and records follow it.
    const std::vector<std::string>& first = records.front();
    if (records.size() > 1) {
        if (layout.phoneColumn) {
            const std::size_t column = *layout.phoneColumn;
            // A first record too short to reach the phone column also counts as a header.
            layout.header = column >= first.size() || !ReadsAsPhoneNumber(first[column]);
        } else {
            layout.header = std::none_of(first.begin(), first.end(), ReadsAsPhoneNumber);
        }
    }
    // Names run to the widest record read, so a column the header does not reach, or leaves blank,
    // can still be picked by its number.
    for (std::size_t column = 0; column < std::max(first.size(), columns); ++column) {
        if (layout.header && column < first.size() && !first[column].empty())
            layout.columnNames.push_back(DecodeCp932(first[column]));
        else
            layout.columnNames.push_back(std::to_string(column + 1) + window_texts::kSheetColumnNumber);
    }
    return layout;
}

std::string WithResults(const OpenedSheet& sheet, const SheetLayout& layout, std::size_t column,
                        const Resolver& resolve, std::string_view columnName)
{
    const std::string_view bytes = sheet.bytes;
    const char delimiter = sheet.delimiter;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    out.append(bytes.substr(0, layout.markLength));
    bool first = true;
    ForEachRecord(bytes, layout.markLength, delimiter, column,
                  [&](std::string_view rest, const csv::RecordSpan& span, bool malformed) {
                      const std::string_view record = rest.substr(0, span.length);
                      const std::string_view lineEnd = rest.substr(span.length, span.lineEndLength);
                      // The record is copied as written, so its quoting and encoding do not
                      // change.
                      out.append(record);
                      // A malformed record gets no delimiter either, as anything added would fall
                      // inside its open quote. If it is the first record, the column name is not
                      // written at all.
                      if (!malformed) {
                          out.push_back(delimiter);
                          if (first && layout.header) {
                              const std::string name =
                                  layout.utf8 ? std::string(columnName) : EncodeCp932(columnName).bytes;
                              out += csv::WrittenField(name, delimiter);
                          } else if (span.fieldFound) {
                              const std::string text =
                                  csv::FieldText(record.substr(span.fieldBegin, span.fieldEnd - span.fieldBegin));
                              // The converted text is a temporary that lives to the end of this
                              // statement, so the resolver may return a view into it; FromCp932
                              // makes a string of its own before that. WrittenField then quotes a
                              // result holding the delimiter, a quote or a line end.
                              out += csv::WrittenField(FromCp932(layout, resolve(ToCp932(layout, text))), delimiter);
                          }
                      }
                      // Empty when the file ends without a line end, so none is added.
                      out.append(lineEnd);
                      first = false;
                      return true;
                  });
    return out;
}

std::string ColumnUsedText(const SheetLayout& layout, std::size_t column)
{
    const auto& used = window_texts::kSheetColumnUsed;
    const std::string number = std::to_string(column + 1);
    if (layout.header && column < layout.columnNames.size())
        return used[0] + layout.columnNames[column] + used[1] + number + used[2] + used[3];
    return number + window_texts::kSheetColumnNumber + used[3];
}

std::string ProposedSheetFileName(std::string_view fileName, std::string_view suffix)
{
    const std::size_t dot = fileName.rfind('.');
    // A name such as ".csv" counts as having no extension, and the suffix goes at its end.
    if (dot == std::string_view::npos || dot == 0)
        return std::string(fileName) + std::string(suffix);
    return std::string(fileName.substr(0, dot)) + std::string(suffix) + std::string(fileName.substr(dot));
}

std::optional<SheetSave> SheetSave::Begin(const OpenedSheet& sheet, const AskColumn& ask)
{
    SheetLayout layout = ReadLayout(sheet);
    // The column is copied out before the layout is moved into the save below.
    std::optional<std::size_t> column = layout.phoneColumn;
    if (!column)
        column = ask(layout.columnNames);
    if (!column)
        return std::nullopt;
    return SheetSave(sheet, std::move(layout), *column);
}

std::string SheetSave::ProposedName() const
{
    return ProposedSheetFileName(FSheet->fileName, window_texts::kSheetFileSuffix);
}

std::string_view SheetSave::Extension() const
{
    return FSheet->delimiter == ',' ? "csv" : "tsv";
}

std::string SheetSave::Contents(const Resolver& resolve) const
{
    // FColumn is fixed in Begin, so DoneText reports the column used here.
    return WithResults(*FSheet, FLayout, FColumn, resolve, window_texts::kSheetColumnName);
}

std::string SheetSave::DoneText() const
{
    return ColumnUsedText(FLayout, FColumn);
}

}  // namespace zarn::sheet
