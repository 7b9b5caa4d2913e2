// Spreadsheet records against a literal transcription of the reading's rules (one byte at a time, a state
// per byte), and the block cut against the records found one after another: the cut is where the
// threaded column mode splits a file, so it must fall exactly after a whole record. The first byte
// chooses the delimiter (comma or TAB); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnCsv.h"

namespace {

struct Record {
    std::size_t length;
    std::size_t lineEnd;
    std::string field;  // the second field's text, or "<none>"
};

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The records of the whole input, by the rules as the header of ZarnCsv.h states them.
std::vector<Record> Reference(std::string_view s, char delimiter)
{
    std::vector<Record> records;
    std::size_t start = 0;
    while (start < s.size()) {
        enum { FieldStart, Plain, Quoted, QuoteInQuoted } state = FieldStart;
        std::size_t field = 0;
        std::size_t open = 0;
        std::string text;
        std::string second = "<none>";
        std::size_t i = start;
        std::size_t length = 0, lineEnd = 0;
        bool done = false;
        const auto endField = [&] {
            if (field == 1)
                second = text;
            text.clear();
            ++field;
        };
        // A byte outside quotes: the delimiter ends the field, a line end the record, any other is text.
        const auto unquoted = [&](char c) {
            if (c == delimiter) {
                endField();
                state = FieldStart;
            } else if (IsLineEnd(c)) {
                done = true;
            } else {
                text += c;
                state = Plain;
            }
        };
        for (; i < s.size() && !done; ++i) {
            const char c = s[i];
            switch (state) {
                case FieldStart:
                case Plain:
                    if (state == FieldStart && c == '"') {
                        state = Quoted;
                        open = i;
                    } else {
                        unquoted(c);
                    }
                    break;
                case Quoted:
                    if (c == '"')
                        state = QuoteInQuoted;
                    else
                        text += c;
                    break;
                case QuoteInQuoted:
                    if (c == '"') {
                        text += '"';
                        state = Quoted;
                    } else {
                        unquoted(c);
                    }
                    break;
            }
            if (done) {
                length = i - start;
                lineEnd = c == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
            }
        }
        if (!done && state == Quoted) {
            // The quote does not close: the record ends with the quote's line.
            std::size_t k = open;
            while (k < s.size() && !IsLineEnd(s[k]))
                ++k;
            length = k - start;
            lineEnd = k == s.size() ? 0 : s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n' ? 2 : 1;
            second = "<malformed>";
        } else if (!done) {
            length = s.size() - start;
            lineEnd = 0;
        }
        if (second != "<malformed>" && field <= 1) {
            if (field == 1)
                second = text;
        }
        records.push_back({length, lineEnd, second});
        start += length + lineEnd;
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char delimiter = data[0] % 2 == 0 ? ',' : '\t';
    const std::string_view s(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());

    // The whole input, record by record, as the tool reads it at its end.
    const std::vector<Record> expected = Reference(s, delimiter);
    std::size_t pos = 0;
    for (const Record& want : expected) {
        zarn::csv::RecordSpan span;
        const zarn::csv::Scan scan = zarn::csv::ScanRecord(bytes + pos, s.size() - pos, delimiter, true, 1, span);
        std::string field = "<none>";
        if (scan == zarn::csv::Scan::Malformed) {
            zarn::csv::MalformedLength(bytes + pos, s.size() - pos, span.openQuote, span);
            field = "<malformed>";
        } else if (span.fieldFound) {
            field = zarn::csv::FieldText(s.substr(pos + span.fieldBegin, span.fieldEnd - span.fieldBegin));
        }
        if (scan == zarn::csv::Scan::NeedMore || span.length != want.length || span.lineEndLength != want.lineEnd ||
            field != want.field)
            std::abort();
        pos += span.length + span.lineEndLength;
    }
    if (pos != s.size())
        std::abort();

    // The block cut: after the last record that is whole while more may follow.
    std::size_t whole = 0;
    for (;;) {
        zarn::csv::RecordSpan span;
        if (zarn::csv::ScanRecord(bytes + whole, s.size() - whole, delimiter, false, 0, span) !=
            zarn::csv::Scan::Record)
            break;
        whole += span.length + span.lineEndLength;
    }
    if (zarn::csv::AfterLastRecordEnd(bytes, s.size(), delimiter) != whole)
        std::abort();

    // A field written and read again is the same text.
    if (zarn::csv::FieldText(zarn::csv::WrittenField(s, delimiter)) != s)
        std::abort();
    return 0;
}
