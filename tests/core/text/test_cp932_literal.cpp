// The code page 932 constants the compiler works out agree with the codec: every character of the table,
// and each constant built from it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ZarnCp932Literal.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnText.h"
#include "ZarnTextCodec.h"

namespace {

// Compares compile-time conversion with the run-time codec in two steps. The first takes each
// entry of kTable from code point to UTF-8, through the codec to bytes, and back again. The second
// compares finished constants with the codec's conversion of the same message.
TEST(Cp932LiteralTest, EveryTableEntryIsTheCodecsForm)
{
    for (const zarn::cp932_literal::Entry& entry : zarn::cp932_literal::kTable) {
        char utf8[4];
        const std::string character(utf8, zarn::PutUtf8(entry.code, utf8));
        // Every entry must be a two-byte character, as a one-byte form would not match. The braces
        // matter: parentheses would read the first value as a repeat count.
        const std::string bytes{char(entry.lead), char(entry.trail)};
        EXPECT_EQ(zarn::ToCp932(character), bytes) << character;
        EXPECT_EQ(zarn::DecodeCp932(bytes), character);
    }
}

TEST(Cp932LiteralTest, ConstantsMatchTheirTexts)
{
    using namespace zarn;
    // The five constants built here from a message follow its wording, so rewording one needs no
    // change in this table.
    const struct {
        std::string_view bytes, utf8;
    } cases[] = {
        {kUnidentified, messages::kUnidentified},
        {kNoResult, messages::kNoResult},
        {Cp932Literal<messages::kApplicationHeading>, messages::kApplicationHeading},
        {Cp932Literal<messages::kDataHeading>, messages::kDataHeading},
        {Cp932Literal<messages::kReadingSuffix>, messages::kReadingSuffix},
        {Cp932Literal<messages::kOpenQuote>, messages::kOpenQuote},
        {Cp932Literal<messages::kNotFoundTail>, messages::kNotFoundTail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, ToCp932(c.utf8)) << c.utf8;
}

}  // namespace
