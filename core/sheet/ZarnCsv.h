// Spreadsheet records (CSV and TSV as spreadsheets write them): where a record ends, its fields, and how a
// field is written. Bytes in, bytes out, whatever the text's encoding (code page 932 and UTF-8 keep every
// byte of a quote, a delimiter and a line end ASCII).
//
// The reading is RFC 4180's, as spreadsheets read it:
//   - CR LF, LF and a lone CR each end a record, unless inside a quoted field, where they are text;
//   - a field that begins with '"' is quoted; inside it "" is one '"', and a lone '"' closes it; bytes
//     after the closing quote up to the next delimiter are text of the field;
//   - a '"' anywhere else is text;
//   - a quoted field that does not close before the end of the input makes a malformed record: the record
//     is taken to end with the line its quote opened on, and reading goes on with the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::csv {

// A record with an open quote longer than this is taken for malformed, as it is at the end of the input.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{16} << 20;

enum class Scan : std::uint8_t {
    Record,     // a whole record
    NeedMore,   // the bytes end before the record does (more may follow)
    Malformed,  // a quote that does not close: see MalformedLength
};

// One record at the start of some bytes.
struct RecordSpan {
    std::size_t length = 0;         // the record's bytes, without its line end
    std::size_t lineEndLength = 0;  // 0 (the end of the input), 1 or 2
    std::uint64_t lineEnds = 0;     // line ends inside quoted fields (the record's lines, less one)
    // The wanted field's bytes as written (quotes and all) within the record; fieldFound false when the
    // record has fewer fields.
    std::size_t fieldBegin = 0;
    std::size_t fieldEnd = 0;
    bool fieldFound = false;
    std::size_t openQuote = 0;  // Malformed: where the quote that does not close is
};

// The record at the start of s[0, n): Record, or NeedMore when atEnd is false and the record (or a CR
// that an LF may follow) reaches n, or Malformed when atEnd and a quote is still open. field is the
// 0-based index of the field whose span is wanted.
Scan ScanRecord(const unsigned char* s, std::size_t n, char delimiter, bool atEnd, std::size_t field, RecordSpan& span);

// The malformed record at the start of s[0, n) whose quote at openQuote does not close: up to the first
// line end after the quote (or n). Sets span.length and span.lineEndLength.
void MalformedLength(const unsigned char* s, std::size_t n, std::size_t openQuote, RecordSpan& span);

// Where the last whole record of s[0, n) ends (s[0] begins a record; a CR at n - 1 may still be followed
// by an LF, unless atEnd): after its line end; 0 when no record in it is whole. The same records as
// ScanRecord finds one after another, found by jumping from quote to quote.
std::size_t AfterLastRecordEnd(const unsigned char* s, std::size_t n, char delimiter);

// A field's text from its bytes as written: quotes taken away, "" made one '"'.
std::string FieldText(std::string_view written);
// Whether a field's bytes as written need no unquoting (FieldText would return them as they are).
inline bool IsPlainField(std::string_view written)
{
    return written.empty() || written.front() != '"';
}

// Every field of one record (without its line end), as text.
std::vector<std::string> RecordFields(std::string_view record, char delimiter);

// A field as written for text: in quotes, with each '"' doubled, when it holds the delimiter, a quote, a
// CR or an LF; as it is otherwise.
std::string WrittenField(std::string_view text, char delimiter);

}  // namespace zarn::csv
