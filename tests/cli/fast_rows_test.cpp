// The rows the tool writes without its general step (whole ASCII lines copied in fixed-size blocks, lines
// of nothing but full-width digits converted digit by digit) against the core, at the lengths where the
// fast paths give way to the general one and at the edges of a small read buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_model.h"

namespace {

using namespace zarn::cli;

// The digits in full width: "０".."９".
std::string FullWidth(const std::string& digits, bool cp932)
{
    std::string text;
    for (const char d : digits) {
        if (cp932) {
            text += {'\x82', static_cast<char>(0x4F + (d - '0'))};
        } else {
            text += {'\xEF', '\xBC', static_cast<char>(0x90 + (d - '0'))};
        }
    }
    return text;
}

TEST(FastRows, AgreeWithTheCoreAtEveryLengthAroundTheirLimits)
{
    TZarnTreeArrayString dict;
    model::FillDictionary(dict);
    // Every prefix of these resolves differently: unidentified, then the carriers of 0901 and 09011.
    const std::string digits = "0901123456";
    for (const bool cp932 : {false, true}) {
        std::string text;
        for (std::size_t length = 0; length <= 40; ++length) {
            std::string ascii;
            for (std::size_t i = 0; i < length; ++i)
                ascii += digits[i % 10];
            text += ascii + "\n" + ascii + "\r\n" + ascii + "\r";
            if (length <= 18) {
                // Full-width digits only: up to the fast path's sixteen and past them; a damaged one last.
                const std::string wide = FullWidth(ascii, cp932);
                text += wide + "\n" + wide + (cp932 ? "\x82" : "\xEF\xBC") + "\r\n";
            }
        }
        for (const Encoding output : {Encoding::Utf8, Encoding::Cp932}) {
            for (const bool crlf : {false, true}) {
                const model::Settings settings{cp932 ? Encoding::Cp932 : Encoding::Utf8, output, crlf};
                const model::Outcome expected = model::Expect(dict, {text}, settings);
                for (const std::size_t buffer : {LineProcessor::kMinBufferSize, LineProcessor::kMinBufferSize + 7,
                                                 LineProcessor::kDefaultBufferSize}) {
                    const model::Outcome got = model::Run(dict, {text}, settings, buffer, false);
                    EXPECT_EQ(got.rows, expected.rows)
                        << (cp932 ? "cp932" : "utf-8") << " to " << (output == Encoding::Cp932 ? "cp932" : "utf-8")
                        << (crlf ? ", CR LF" : "") << ", buffer " << buffer;
                }
            }
        }
    }
}

}  // namespace
