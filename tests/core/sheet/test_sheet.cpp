// Spreadsheet records and the windows' save of an opened spreadsheet: how fields are written, where
// the phone column is found, and the file written back with its results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZarnCsv.h"
#include "ZarnSheetSave.h"
#include "ZarnTextCodec.h"

namespace {

using namespace zarn;

// Runs the CSV field functions, the search for the phone column and the appending of results on
// small sheets held in memory. Sheet wraps bytes as an opened file; ReadLayout works out from it
// the encoding, the header and the phone column. WithResults then takes the same opened sheet with
// that layout, a column and a resolver, and returns the bytes of the whole new file. The expected
// values are complete outputs, so a changed quote, line end or byte-order mark fails too.
TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {{"ﾄﾞｺﾓ", "ﾄﾞｺﾓ"},
                 {"", ""},
                 {"a,b", "\"a,b\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"two\r\nlines", "\"two\r\nlines\""},
                 {"lone\rCR", "\"lone\rCR\""},
                 {"tab\there", "tab\there"}};
    for (const auto& c : cases) {
        EXPECT_EQ(csv::WrittenField(c.text, ','), c.written) << c.text;
        // Reading must undo writing: say "hi" is written as "say ""hi""" and has to come back
        // without the outer quotes and the doubling.
        EXPECT_EQ(csv::FieldText(csv::WrittenField(c.text, ',')), c.text) << c.text;
    }
    // The delimiter decides: the tab left bare in a comma file needs quotes once tabs separate the
    // fields.
    EXPECT_EQ(csv::WrittenField("tab\there", '\t'), "\"tab\there\"");
    // A quote inside a field that did not start with one is plain text, so e"f keeps it, and two
    // commas in a row give an empty field.
    EXPECT_EQ(csv::RecordFields("a,\"b,c\",\"d\"\"\",,e\"f", ','),
              (std::vector<std::string>{"a", "b,c", "d\"", "", "e\"f"}));
}

sheet::OpenedSheet Sheet(std::string bytes, char delimiter = ',')
{
    return sheet::OpenedSheet{std::move(bytes), delimiter, "list.csv"};
}

TEST(SheetSave, ThePhoneColumnIsTheFirstWhoseValuesReadAsNumbers)
{
    // The ten-digit IDs must not win over the phone column to their right, and one note among
    // numbers does not rule a column out. The header flag does not depend on finding a phone
    // column: two records without numbers still give a header, a single record does not.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::size_t> column;
        bool header;
    } cases[] = {
        {"a zero-padded ID first, then the phone",
         "ID,名前,電話\r\n0000012345,山田,090-1234-5678\r\n0000012346,佐藤,"
         "08012345678\r\n",
         2, true},
        {"numbers a spreadsheet damaged", "1,9012345678\n2,819012345678\n", 1, false},
        {"a column of mostly numbers, one note", "tel\n09012345678\n不明\n07050012345\n", 0, true},
        {"no column of numbers: the first record names the columns to choose from", "a,b\nc,d\n", std::nullopt, true},
        {"a header only", "電話番号\n", std::nullopt, false},
    };
    for (const auto& c : cases) {
        for (const bool cp932 : {false, true}) {
            const std::string bytes = cp932 ? EncodeCp932(c.bytes).bytes : c.bytes;
            const sheet::SheetLayout layout = sheet::ReadLayout(Sheet(bytes));
            EXPECT_EQ(layout.phoneColumn, c.column) << c.what;
            EXPECT_EQ(layout.header, c.header) << c.what;
            // A case of ASCII alone has the same bytes in both encodings, so its code page 932
            // form still counts as UTF-8.
            EXPECT_EQ(layout.utf8, !cp932 || IsValidUtf8(bytes)) << c.what;
        }
    }
    const sheet::SheetLayout layout = sheet::ReadLayout(Sheet(EncodeCp932("ID,電話\r\n1,09012345678\r\n").bytes));
    EXPECT_EQ(layout.columnNames, (std::vector<std::string>{"ID", "電話"}));
    // Columns are indexed from 0 but shown from 1: index 1 reads as 2 列目. Without a header there
    // is no name to quote, as the next check shows.
    EXPECT_EQ(sheet::ColumnUsedText(layout, 1), "「電話」(2 列目) を電話番号の列として、結果の列を加えました。");
    EXPECT_EQ(sheet::ColumnUsedText(sheet::ReadLayout(Sheet("1,09012345678\n")), 1),
              "2 列目 を電話番号の列として、結果の列を加えました。");
}

TEST(SheetSave, TheFileComesBackAsItWasWithTheResultsAppended)
{
    // Answers in code page 932 even for the UTF-8 file, whose expected output holds ﾄﾞｺﾓ in UTF-8,
    // so WithResults has to convert. The views point at string literals and outlive the call.
    const sheet::Resolver resolve = [](std::string_view cp932) -> std::string_view {
        return cp932.starts_with("090") ? "\xc4\xde\xba\xd3" : cp932.empty() ? "" : "?";
    };
    // The line break inside the quoted name does not end its record. The record 短い has no phone
    // field and gets an empty result after one comma, without padding for the missing column.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"Shift-JIS with CR LF and a header",
         EncodeCp932("名前,電話\r\n\"山田,\r\n太郎\",090-1\r\n佐藤,080\r\n短い\r\n").bytes,
         EncodeCp932("名前,電話,事業者\r\n\"山田,\r\n太郎\",090-1,ﾄﾞｺﾓ\r\n佐藤,080,?\r\n短い,\r\n").bytes},
        {"UTF-8 with its byte-order mark, a lone CR, no last line end",
         "\xEF\xBB\xBF"
         "電話\r090\r\"0\"\"9\"",
         "\xEF\xBB\xBF"
         "電話,事業者\r090,ﾄﾞｺﾓ\r\"0\"\"9\",?"},
        {"a quote that does not close: its line as it was", "電話\n090\n\"090\n090\n",
         "電話,事業者\n090,ﾄﾞｺﾓ\n\"090\n090,ﾄﾞｺﾓ\n"},
    };
    for (const auto& c : cases) {
        const sheet::OpenedSheet opened = Sheet(c.bytes);
        sheet::SheetLayout layout = sheet::ReadLayout(opened);
        // Set by hand so that the first record gets the heading 事業者 whatever ReadLayout decided
        // for so short a file.
        layout.header = true;
        // Only the Shift-JIS case has a comma, with the phone in its second column; the others
        // have a single column, 0.
        const std::size_t column = c.bytes.find(',') != std::string::npos && !c.bytes.starts_with("\xEF") ? 1 : 0;
        EXPECT_EQ(sheet::WithResults(opened, layout, column, resolve, "事業者"), c.expected) << c.what;
    }
}

TEST(SheetSave, NamesAndDelimiters)
{
    EXPECT_EQ(sheet::DelimiterOfFileName("a.CSV"), ',');
    EXPECT_EQ(sheet::DelimiterOfFileName("顧客.tsv"), '\t');
    // 0 stands for no known delimiter: an extension that is not a sheet's, or a name without a
    // dot.
    EXPECT_EQ(sheet::DelimiterOfFileName("list.txt"), 0);
    EXPECT_EQ(sheet::DelimiterOfFileName("csv"), 0);
    EXPECT_EQ(sheet::ProposedSheetFileName("顧客.csv", "_事業者"), "顧客_事業者.csv");
    EXPECT_EQ(sheet::ProposedSheetFileName("list", "_x"), "list_x");
}

}  // namespace
