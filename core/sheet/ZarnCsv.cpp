#include "ZarnCsv.h"

#include <cstring>

namespace zarn::csv {
namespace {

bool IsLineEnd(unsigned char b)
{
    return b == '\n' || b == '\r';
}

}  // namespace

Scan ScanRecord(const unsigned char* s, std::size_t n, char delimiter, bool atEnd, std::size_t field, RecordSpan& span)
{
    const unsigned char delim = static_cast<unsigned char>(delimiter);
    span = RecordSpan{};
    std::size_t index = 0;  // of the field being read
    std::size_t fieldBegin = 0;
    std::size_t i = 0;
    // Each pass reads one field from its first byte to the delimiter or line end after it.
    for (;;) {
        fieldBegin = i;
        if (i < n && s[i] == '"') {
            const std::size_t open = i++;
            for (;;) {
                const void* quote = i < n ? std::memchr(s + i, '"', n - i) : nullptr;
                if (quote == nullptr) {
                    if (!atEnd)
                        return Scan::NeedMore;
                    span.openQuote = open;
                    return Scan::Malformed;
                }
                const std::size_t q = static_cast<std::size_t>(static_cast<const unsigned char*>(quote) - s);
                for (std::size_t k = i; k < q; ++k) {
                    // A CR LF inside the field is one line end.
                    if (s[k] == '\n' || (s[k] == '\r' && !(k + 1 < n && s[k + 1] == '\n')))
                        ++span.lineEnds;
                }
                if (q + 1 == n && !atEnd)
                    return Scan::NeedMore;  // a doubled quote, or the closing one
                if (q + 1 < n && s[q + 1] == '"') {
                    i = q + 2;
                    continue;
                }
                i = q + 1;
                break;
            }
        }
        // Unquoted bytes (or those after the closing quote) up to the delimiter or the line end.
        while (i < n && s[i] != delim && !IsLineEnd(s[i]))
            ++i;
        if (index == field) {
            span.fieldBegin = fieldBegin;
            span.fieldEnd = i;
            span.fieldFound = true;
        }
        if (i == n) {
            if (!atEnd)
                return Scan::NeedMore;
            span.length = n;
            return Scan::Record;
        }
        if (s[i] == delim) {
            ++i;
            ++index;
            continue;
        }
        span.length = i;
        if (s[i] == '\r') {
            if (i + 1 == n && !atEnd)
                return Scan::NeedMore;
            span.lineEndLength = i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
        } else {
            span.lineEndLength = 1;
        }
        return Scan::Record;
    }
}

void MalformedLength(const unsigned char* s, std::size_t n, std::size_t openQuote, RecordSpan& span)
{
    std::size_t i = openQuote;
    while (i < n && !IsLineEnd(s[i]))
        ++i;
    span.length = i;
    span.lineEndLength = i == n ? 0 : s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
    span.lineEnds = 0;
}

std::size_t AfterLastRecordEnd(const unsigned char* s, std::size_t n, char delimiter)
{
    const unsigned char delim = static_cast<unsigned char>(delimiter);
    std::size_t cut = 0;
    // The last line end of the unquoted stretch [from, to), or where it is not found, nothing.
    const auto lastLineEnd = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = to; k-- > from;) {
            if (s[k] == '\n' || (s[k] == '\r' && k + 1 < n)) {
                cut = k + 1;
                return;
            }
        }
    };
    std::size_t i = 0;  // the start of an unquoted stretch
    for (;;) {
        // The next quote that opens a field; quotes inside unquoted text are text.
        std::size_t q = i;
        for (;;) {
            const void* quote = q < n ? std::memchr(s + q, '"', n - q) : nullptr;
            if (quote == nullptr) {
                lastLineEnd(i, n);
                return cut;
            }
            q = static_cast<std::size_t>(static_cast<const unsigned char*>(quote) - s);
            if (q == 0 || s[q - 1] == delim || IsLineEnd(s[q - 1]))
                break;
            ++q;
        }
        lastLineEnd(i, q);
        // Inside the quoted field: to its closing quote.
        std::size_t k = q + 1;
        for (;;) {
            const void* quote = k < n ? std::memchr(s + k, '"', n - k) : nullptr;
            if (quote == nullptr)
                return cut;
            k = static_cast<std::size_t>(static_cast<const unsigned char*>(quote) - s);
            if (k + 1 == n)
                return cut;  // a closing or a doubled quote: the next bytes tell
            if (s[k + 1] != '"')
                break;
            k += 2;
        }
        i = k + 1;
    }
}

std::string FieldText(std::string_view written)
{
    if (IsPlainField(written))
        return std::string(written);
    std::string text;
    text.reserve(written.size());
    std::size_t i = 1;
    for (; i < written.size(); ++i) {
        if (written[i] != '"') {
            text.push_back(written[i]);
        } else if (i + 1 < written.size() && written[i + 1] == '"') {
            text.push_back('"');
            ++i;
        } else {
            ++i;
            break;
        }
    }
    text.append(written.substr(std::min(i, written.size())));
    return text;
}

std::vector<std::string> RecordFields(std::string_view record, char delimiter)
{
    std::vector<std::string> fields;
    const auto* s = reinterpret_cast<const unsigned char*>(record.data());
    for (std::size_t field = 0;; ++field) {
        RecordSpan span;
        if (ScanRecord(s, record.size(), delimiter, true, field, span) == Scan::Malformed) {
            // The rest, from the quote that does not close, as text.
            fields.emplace_back(record.substr(span.openQuote));
            return fields;
        }
        if (!span.fieldFound)
            return fields;
        fields.push_back(FieldText(record.substr(span.fieldBegin, span.fieldEnd - span.fieldBegin)));
    }
}

std::string WrittenField(std::string_view text, char delimiter)
{
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(text);
    std::string written = "\"";
    for (const char c : text) {
        if (c == '"')
            written.push_back('"');
        written.push_back(c);
    }
    written.push_back('"');
    return written;
}

}  // namespace zarn::csv
