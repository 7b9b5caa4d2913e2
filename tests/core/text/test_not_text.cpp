// Whether a file is text at all, decided on its start: lists in every encoding a list comes in are text,
// random bytes and executables are not.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "ZarnNotText.h"
#include "ZarnTextCodec.h"
#include "case_name.h"

namespace {

// Builds samples of bytes and asks IsMostlyNotText for its verdict on each. This list is the text
// side: it is repeated, cut, encoded in code page 932 or passed through Utf16. Random bytes and
// hand-made starts of executables are the other side. The table pairs each sample with its verdict
// and the parameterized test runs once a row; a last test reads the start of its own program
// instead.
const std::string kList =
    "090-1234-5678\r\n０９０−１２３４−５６７８\r\n001,山田太郎,090-1234-5678\r\n+81 90 1234 5678\r\n"
    "携帯：080-1234-5678\tメモ\r\n";

// Expects whole, valid UTF-8: the bytes after a lead byte are read without a check of their own.
std::string Utf16(const std::string& utf8, bool bigEndian, bool mark)
{
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (std::size_t i = 0; i < utf8.size();) {
        // The list is in the Basic Multilingual Plane: one unit a character.
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0xE0) {
            // For ０, the bytes EF BC 90 give F000, F00 and 10, together U+FF10.
            c = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if (b >= 0xC0) {
            c = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        }
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        // U+FF10 comes out as FF 10 in big-endian order and as 10 FF in little-endian order.
        out += bigEndian ? std::string{high, low} : std::string{low, high};
        i += n;
    }
    return out;
}

std::string RandomBytes(std::size_t n, unsigned seed)
{
    // Seeded by the caller, so a row has the same bytes on every run and its verdict cannot vary.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng());
    }
    return bytes;
}

// The start of an executable as linkers write it: a header of a few dozen bytes, tables, and zeros.
std::string ElfStart()
{
    std::string bytes(4096, '\0');
    const std::string header = "\x7F"
                               "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x3E\x00\x01";
    bytes.replace(0, header.size(), header);
    // Each piece replaces as many bytes as it brings, so the text stays 4096 bytes long, most of
    // them zeros.
    bytes.replace(64, 8, "\x06\x00\x00\x00\x04\x00\x00\x00", 8);
    bytes.replace(600, 28, "/lib64/ld-linux-x86-64.so.2\0", 28);
    return bytes;
}

std::string PeStart()
{
    std::string bytes(4096, '\0');
    // The length is given because the literal holds NUL bytes; without it the text would end at
    // the first one.
    bytes.replace(0, 8, "MZ\x90\x00\x03\x00\x00\x00", 8);
    // Four bytes, lowest first, give 0x80, the offset at which the PE signature is put below.
    bytes.replace(0x3C, 4, "\x80\x00\x00\x00", 4);
    const std::string stub = "This program cannot be run in DOS mode.\r\r\n$";
    // The stub's 43 bytes run from 0x4E to 0x78, clear of the signature at 0x80. Readable text
    // like this must not turn the verdict.
    bytes.replace(0x4E, stub.size(), stub);
    bytes.replace(0x80, 8, "PE\x00\x00\x64\x86\x06\x00", 8);
    bytes.replace(0x200, 6, ".text\0", 6);
    return bytes;
}

struct NotTextCase {
    const char* what;
    std::string bytes;
    bool notText;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NotTextCase.
void PrintTo(const NotTextCase& c, std::ostream* os)
{
    *os << c.what;
}

class NotText : public ::testing::TestWithParam<NotTextCase> {};

TEST_P(NotText, DecidedOnTheStartOfTheFile)
{
    const NotTextCase& c = GetParam();
    EXPECT_EQ(zarn::IsMostlyNotText(c.bytes), c.notText) << c.what;
}

// Adds whole copies, so no character is cut and the result may pass atLeast by less than one copy.
// The text must not be empty, or the loop would not end.
std::string Repeated(const std::string& text, std::size_t atLeast)
{
    std::string out;
    while (out.size() < atLeast) {
        out += text;
    }
    return out;
}

// Unmarked UTF-16 has a zero byte in every ASCII character, so many NULs alone must not decide.
// The cut list keeps only the first byte, EF, of ０. In the last row the text fills the sample, so
// the ELF bytes after it have no say.
INSTANTIATE_TEST_SUITE_P(
    Table, NotText,
    ::testing::Values(
        NotTextCase{"an empty file", "", false}, NotTextCase{"a list in UTF-8", Repeated(kList, 6000), false},
        NotTextCase{"a list in UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kList, false},
        NotTextCase{"a list in code page 932", zarn::ToCp932(Repeated(kList, 6000)), false},
        NotTextCase{"a list in UTF-16LE with its mark", Utf16(kList, false, true), false},
        NotTextCase{"a list in UTF-16BE with its mark", Utf16(kList, true, true), false},
        NotTextCase{"a list in UTF-16LE without a mark", Utf16(Repeated(kList, 3000), false, false), false},
        NotTextCase{"a list in UTF-16BE without a mark", Utf16(Repeated(kList, 3000), true, false), false},
        NotTextCase{"a list with a stray NUL and a form feed", Repeated("090-1234-5678\n", 1000) + '\0' + "\f", false},
        NotTextCase{"a list whose start cuts a character in two", kList.substr(0, kList.find("０") + 1), false},
        NotTextCase{"a short list with an undecodable byte", "090\n\x82\nabc", false},
        NotTextCase{"random bytes", RandomBytes(100'000, 1), true},
        NotTextCase{"a few random bytes", RandomBytes(64, 2), true},
        NotTextCase{"the start of an ELF executable", ElfStart(), true},
        NotTextCase{"the start of a PE executable", PeStart(), true},
        NotTextCase{"only NUL bytes", std::string(100, '\0'), true},
        NotTextCase{"only what comes after the sample counts", Repeated(kList, zarn::kNotTextSample) + ElfStart(),
                    false}),
    NameFromWhat());

// The test program itself: a real executable of the system it runs on.
TEST(NotText, ThisProgramIsNotText)
{
    // Binary mode keeps the bytes as they are on disk, with no line-end translation.
    std::ifstream self(ZARN_TEST_SELF_PATH, std::ios::binary);
    ASSERT_TRUE(self.good());
    std::string start(zarn::kNotTextSample, '\0');
    self.read(start.data(), static_cast<std::streamsize>(start.size()));
    // Drops what a short read left unfilled; those zeros would otherwise be judged as NUL bytes of
    // the program.
    start.resize(static_cast<std::size_t>(self.gcount()));
    EXPECT_TRUE(zarn::IsMostlyNotText(start));
}

}  // namespace
