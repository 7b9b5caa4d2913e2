// Writes a reproducible list of telephone numbers, one per line, for measuring zarn_tel_cli:
// plain, hyphenated and spaced mobile and PHS numbers (070/080/090), full-width digits, landlines and
// a few percent of junk lines (empty, letters, brackets, full-width hyphens). With `realistic`, the
// mixed forms of real customer lists instead (RealisticLines.h), for comparing exact and lenient reading.
//   gen_numbers LINES [utf-8|cp932] [SEED] [plain|realistic] > numbers.txt
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "RealisticLines.h"

namespace {

// "０" to "９" in each encoding; the rest of every line is ASCII.
std::string FullWidthDigit(char digit, bool cp932)
{
    const int d = digit - '0';
    if (cp932)
        return {'\x82', static_cast<char>(0x4F + d)};
    return {'\xEF', '\xBC', static_cast<char>(0x90 + d)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_numbers LINES [utf-8|cp932] [SEED] [plain|realistic]\n");
        return 64;
    }
    const long long lines = std::atoll(argv[1]);
    const bool cp932 = argc > 2 && std::strcmp(argv[2], "cp932") == 0;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20050903;
    std::mt19937_64 random(seed);
    if (argc > 4 && std::strcmp(argv[4], "realistic") == 0) {
        zarn::bench::RealisticLines realistic(seed, cp932);
        std::string out;
        for (long long i = 0; i < lines; ++i) {
            out += realistic.Next();
            out += '\n';
            if (out.size() > (1 << 20)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const char* const prefixes[] = {"090", "090", "080", "070"};
    const char* const junk[] = {"", "abc", "(090)1234-5678", "tel: n/a", "\xE2\x80\x95", "+81 90 1234 5678"};
    const char* const junkCp932[] = {"", "abc", "(090)1234-5678", "tel: n/a", "\x81\x5c", "+81 90 1234 5678"};

    std::string out;
    out.reserve(1 << 20);
    std::string line;
    for (long long i = 0; i < lines; ++i) {
        const unsigned kind = static_cast<unsigned>(random() % 100);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08llu", static_cast<unsigned long long>(random() % 100000000));
        line.clear();
        if (kind < 3) {
            line = (cp932 ? junkCp932 : junk)[random() % 6];
        } else if (kind < 23) {  // landline
            std::snprintf(digits, sizeof digits, "0%d-%04d-%04d", static_cast<int>(random() % 9 + 1),
                          static_cast<int>(random() % 10000), static_cast<int>(random() % 10000));
            line = digits;
        } else {
            const std::string number = std::string(prefixes[random() % 4]) + digits;
            if (kind < 55) {
                line = number;
            } else if (kind < 80) {
                line = number.substr(0, 3) + "-" + number.substr(3, 4) + "-" + number.substr(7);
            } else if (kind < 92) {
                line = " " + number.substr(0, 3) + " " + number.substr(3, 4) + " " + number.substr(7) + " ";
            } else {
                for (const char c : number)
                    line += FullWidthDigit(c, cp932);
            }
        }
        out += line;
        out += '\n';
        if (out.size() > (1 << 20) - 64) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
