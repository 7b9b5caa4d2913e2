/*
 * Recodes one UTF-8 line through a small stack buffer, feeding the reader chunk by chunk until it
 * declines more.
 */
#include "LenientLine.h"

#include <string_view>

namespace zarn::cli {

zarn::ReducedNumber ReduceLenientUtf8(const unsigned char* s, std::size_t n, zarn::Cp932CharTables& tables)
{
    zarn::LenientReader reader;
    char piece[64];
    std::size_t used = 0;
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            piece[used++] = static_cast<char>(s[i++]);
        } else {
            std::size_t written = 0;
            i += tables.EncodeUtf8Char(s + i, n - i, piece + used, written);
            used += written;
        }
        // A code page 932 character takes up to two bytes: at 62 used one more still fits, at 63
        // it might not.
        if (used + 2 > sizeof piece) {
            if (!reader.Feed(std::string_view(piece, used)))
                return reader.Number();
            used = 0;
        }
    }
    // The remainder, at most 62 bytes and possibly none.
    reader.Feed(std::string_view(piece, used));
    return reader.Number();
}

}  // namespace zarn::cli
