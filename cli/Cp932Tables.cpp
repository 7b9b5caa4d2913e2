/*
 * Converts single characters between Unicode and code page 932, asking iconv only the first time a
 * character is met. Encode and Decode answer ASCII themselves and look the rest up in a table; an
 * entry still kUnknown is filled by AskEncode or AskDecode, and a refusal is stored too, as kNone.
 * EncodeUtf8Char chains NextUtf8 and Encode. Look-ups write the tables and use the shared iconv
 * descriptors, so one object must not be used by two threads at once.
 */
#include "Cp932Tables.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zarn::cli {
namespace {

// The other bytes from 0x80 up, such as 0xA1 to 0xDF, are looked up by Decode as characters of one
// byte.
bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

iconv_t Open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    return cd;
}

// Converts exactly one character; false when iconv refuses it or leaves part of it unconverted.
bool ConvertOne(iconv_t cd, const char* in, std::size_t inLength, char* out, std::size_t& outLength) {
    // Puts the descriptor back in its initial state, so a character refused earlier cannot affect
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = inLength;
    char* dst = out;
    std::size_t dstLeft = outLength;
    // outLength is the room in out on entry and becomes the number of bytes written, but only on
    // success.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
    outLength = outLength - dstLeft;
    return true;
}

}  // namespace

// 0x10000 entries cover each BMP code point and each pair of bytes, so no index can run past the
// end.
Cp932Tables::Cp932Tables()
    : FToCp932(Open("CP932", "UTF-8")),
      FFromCp932(Open("UTF-8", "CP932")),
      FEncode(0x10000, kUnknown),
      FDecode(0x10000, kUnknown) {}

Cp932Tables::~Cp932Tables() {
    iconv_close(FToCp932);
    iconv_close(FFromCp932);
}

std::uint32_t Cp932Tables::AskEncode(char32_t cp) {
    char utf8[4];
    const std::size_t length = PutUtf8(cp, utf8);
    char out[8];
    std::size_t outLength = sizeof out;
    if (!ConvertOne(FToCp932, utf8, length, out, outLength) || outLength == 0 || outLength > 2) return kNone;
    const auto b0 = static_cast<unsigned char>(out[0]);
    // The length sits above the code: U+FF10, bytes 82 4F, becomes 0x2824F, and Encode gets 2 back
    // from entry >> 16.
    return outLength == 1 ? (1u << 16 | b0) : (2u << 16 | b0 << 8 | static_cast<unsigned char>(out[1]));
}

std::size_t Cp932Tables::Encode(char32_t cp, unsigned char out[2]) {
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp > 0xFFFF) return 0;  // nothing outside the Basic Multilingual Plane has a code page 932 form
    std::uint32_t& entry = FEncode[cp];
    if (entry == kUnknown) entry = AskEncode(cp);
    if (entry == kNone) return 0;
    const std::size_t length = entry >> 16;
    if (length == 1) {
        out[0] = static_cast<unsigned char>(entry);
    } else {
        out[0] = static_cast<unsigned char>(entry >> 8);
        out[1] = static_cast<unsigned char>(entry);
    }
    return length;
}

std::uint32_t Cp932Tables::AskDecode(const unsigned char* bytes, std::size_t length) {
    char out[8];
    std::size_t outLength = sizeof out;
    if (!ConvertOne(FFromCp932, reinterpret_cast<const char*>(bytes), length, out, outLength)) return kNone;
    std::size_t used = 0;
    char32_t cp = 0;
    // The output must be exactly one code point; a longer result counts as no character, since an
    // entry holds only one.
    if (outLength == 0 ||
        NextUtf8(reinterpret_cast<const unsigned char*>(out), outLength, used, cp) != Utf8Step::Char ||
        used != outLength) {
        return kNone;
    }
    return cp;
}

std::size_t Cp932Tables::Decode(const unsigned char* s, std::size_t n, bool final, char32_t& cp) {
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (IsLead(b0)) {
        if (n < 2) {
            if (!final) return 0;
            cp = kReplacement;
            return 1;
        }
        // A pair's index is at least 0x8100, so pairs never collide with the single bytes, which
        // use indexes below 0x100.
        std::uint32_t& entry = FDecode[static_cast<std::size_t>(b0) << 8 | s[1]];
        if (entry == kUnknown) entry = AskDecode(s, 2);
        if (entry != kNone) {
            cp = entry;
            return 2;
        }
        // A lead byte whose pair forms no character: only the lead byte is replaced, and the next byte
        // is read again on its own (it may be a line's ASCII text).
        cp = kReplacement;
        return 1;
    }
    std::uint32_t& entry = FDecode[b0];
    if (entry == kUnknown) entry = AskDecode(s, 1);
    cp = entry == kNone ? kReplacement : entry;
    return 1;
}

std::size_t Cp932Tables::EncodeUtf8Char(const unsigned char* s, std::size_t n, char out[2], std::size_t& written) {
    std::size_t length = 1;
    char32_t cp = 0;
    unsigned char bytes[2] = {};
    // NextUtf8 may set length before it finds the character broken, so it goes back to 1: for E3
    // 81 41, only E3 becomes '?' and reading resumes at 81. A valid character that Encode refuses
    // keeps its full length and gives a single '?'.
    const std::size_t encoded = NextUtf8(s, n, length, cp) == Utf8Step::Char ? Encode(cp, bytes) : (length = 1, 0);
    if (encoded == 0) {
        out[0] = '?';
        written = 1;
    } else {
        out[0] = static_cast<char>(bytes[0]);
        // Written even for a one-byte result, so out needs room for two bytes; only the first
        // written bytes count.
        out[1] = static_cast<char>(bytes[1]);
        written = encoded;
    }
    return length;
}

}  // namespace zarn::cli
