// Lenient reading against a literal transcription of its rules (every run of the line collected whole,
// then the first that can be a Japanese number chosen), and against itself fed one byte at a
// time. The whole input is one line (code page 932 bytes). A reader whose state is a few bytes and
// that reads one byte per call reads any line in time proportional to its length, so agreeing with
// the byte-at-a-time reading also bounds the cost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZarnLenient.h"

namespace {

bool IsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsTrail(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// One character as the rules name it: 'd' digit (with its value), '+' plus, 's' separator, 'o' other.
char Classify(std::string_view ch, char& digit)
{
    static const std::string_view separators[] = {
        "-",        " ",        "\t",       ".",        "/",        "(",        ")",        "\xb0",    "\x81\x5d",
        "\x81\x5c", "\x81\x7c", "\x81\x5b", "\x81\x40", "\x81\x44", "\x81\x5e", "\x81\x69", "\x81\x6a"};
    if (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9') {
        digit = ch[0];
        return 'd';
    }
    if (ch.size() == 2 && ch[0] == '\x82' && ch[1] >= '\x4f' && ch[1] <= '\x58') {
        digit = static_cast<char>('0' + (ch[1] - '\x4f'));
        return 'd';
    }
    if (ch == "+" || ch == "\x81\x7b")
        return '+';
    for (const std::string_view s : separators) {
        if (ch == s)
            return 's';
    }
    return 'o';
}

// The national number of one run's digits (rule 3), cut to 15 digits.
std::string RunNumber(const std::string& raw, bool plus)
{
    std::string number = raw;
    std::size_t prefix = 0;
    if (plus) {
        if (raw.rfind("81", 0) != 0)
            return {};
        prefix = 2;
    } else if (raw.rfind("0081", 0) == 0) {
        prefix = 4;
    } else if (raw.rfind("01081", 0) == 0) {
        prefix = 5;
    }
    // A spreadsheet's damage: the leading "0" of a ten-digit mobile or PHS number, or the plus of "+81".
    const auto lostZero = [](const std::string& digits) {
        return digits.size() == 10 &&
               (digits.rfind("70", 0) == 0 || digits.rfind("80", 0) == 0 || digits.rfind("90", 0) == 0);
    };
    if (!plus && prefix == 0 && lostZero(raw))
        return "0" + raw;
    if (!plus && prefix == 0 && raw.size() == 12 && raw.rfind("81", 0) == 0 && lostZero(raw.substr(2)))
        return "0" + raw.substr(2);
    if (prefix > 0) {
        std::string rest = raw.substr(prefix);
        if (!rest.empty() && rest[0] == '0')
            rest.erase(0, 1);
        number = "0" + rest;
    }
    return number.substr(0, 15);
}

std::string Reference(std::string_view line)
{
    // Every run of the line, each with whether it began with a plus sign.
    std::vector<std::pair<std::string, bool>> runs;
    bool inRun = false;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = 1;
        if (IsLead(static_cast<unsigned char>(line[i])) && i + 1 < line.size() &&
            IsTrail(static_cast<unsigned char>(line[i + 1]))) {
            n = 2;
        }
        char digit = 0;
        const char kind = Classify(line.substr(i, n), digit);
        i += n;
        if (!inRun) {
            if (kind == 'd' || kind == '+') {
                runs.emplace_back(kind == 'd' ? std::string(1, digit) : std::string(), kind == '+');
                inRun = true;
            }
            continue;
        }
        if (kind == 'd')
            runs.back().first += digit;
        else if (kind != 's')
            inRun = false;
    }
    // The first run that can be a Japanese number: "0" first and at least ten digits once national.
    for (const auto& [raw, plus] : runs) {
        const std::string number = RunNumber(raw, plus);
        if (number.size() >= 10 && number[0] == '0')
            return number;
    }
    return runs.empty() ? std::string() : RunNumber(runs.front().first, runs.front().second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const zarn::ReducedNumber number = zarn::ReduceLenient(line);
    const std::string_view got = number.view();
    if (got.size() > zarn::kLineCut)
        std::abort();
    for (const char c : got) {
        if (c < '0' || c > '9')
            std::abort();
    }
    if (got != Reference(line))
        std::abort();

    zarn::LenientReader bytewise;
    for (std::size_t i = 0; i < line.size() && bytewise.Feed(line.substr(i, 1)); ++i) {
    }
    if (bytewise.Number().view() != got)
        std::abort();
    return 0;
}
