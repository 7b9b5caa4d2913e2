#include "LenientLine.h"

#include <string_view>

namespace zarn::cli {

zarn::ReducedNumber ReduceLenientUtf8(const unsigned char* s, std::size_t n, Cp932Tables& tables)
{
    zarn::LenientReader reader;
    char piece[64];
    std::size_t used = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        std::size_t length = 1;
        char32_t cp = b;
        if (b < 0x80) {
            piece[used++] = static_cast<char>(b);
        } else if (NextUtf8(s + i, n - i, length, cp) == Utf8Step::Char) {
            unsigned char bytes[2] = {};
            const std::size_t encoded = tables.Encode(cp, bytes);
            if (encoded == 0) {
                piece[used++] = '?';
            } else {
                piece[used++] = static_cast<char>(bytes[0]);
                if (encoded == 2) piece[used++] = static_cast<char>(bytes[1]);
            }
        } else {
            length = 1;
            piece[used++] = '?';
        }
        i += length;
        if (used + 2 > sizeof piece) {
            if (!reader.Feed(std::string_view(piece, used))) return reader.Number();
            used = 0;
        }
    }
    reader.Feed(std::string_view(piece, used));
    return reader.Number();
}

}  // namespace zarn::cli
