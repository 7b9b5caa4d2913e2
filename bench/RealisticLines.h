// A reproducible "realistic" list of telephone numbers for the benchmarks: the forms customer lists
// pasted from spreadsheets and address books really hold. Mobile and PHS numbers (070/080/090, inside
// and outside the 2005 designations) written plainly, with hyphens, spaces, full-width digits and notes,
// and in the forms only lenient reading reads (full-width hyphens and minus signs, long vowel marks,
// +81, 0081, 010-81, parentheses, dots, slashes, full-width spaces, "tel:" and labels); landlines,
// free dial and IP numbers; and blank lines, headers and notes without a number.
// Header only and free of the core, so the list generator builds on its own.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace zarn::bench {

class RealisticLines {
public:
    RealisticLines(std::uint64_t seed, bool cp932) : FRandom(seed), FCp932(cp932) {}

    // The next line, without a line break, in code page 932 or UTF-8.
    const std::string& Next()
    {
        FLine.clear();
        const unsigned kind = Below(1000);
        if (kind < 750) {
            Mobile();
        } else if (kind < 930) {
            Landline();
        } else {
            Junk();
        }
        return FLine;
    }

private:
    // A non-ASCII piece in both encodings.
    struct Text {
        const char* utf8;
        const char* cp932;
    };

    unsigned Below(unsigned n) { return static_cast<unsigned>(FRandom() % n); }
    void Put(const Text& text) { FLine += FCp932 ? text.cp932 : text.utf8; }

    void PutDigits(const std::string& digits, bool fullWidth)
    {
        for (const char c : digits) {
            if (!fullWidth) {
                FLine.push_back(c);
            } else if (FCp932) {
                FLine += '\x82';
                FLine.push_back(static_cast<char>(0x4F + (c - '0')));
            } else {
                FLine += "\xEF\xBC";
                FLine.push_back(static_cast<char>(0x90 + (c - '0')));
            }
        }
    }

    std::string Digits(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s.push_back(static_cast<char>('0' + Below(10)));
        }
        return s;
    }

    // Three groups joined by a separator, optionally with a separator before the first too.
    void Grouped(const std::string& a, const std::string& b, const std::string& c, const Text& separator,
                 bool fullWidth = false)
    {
        PutDigits(a, fullWidth);
        Put(separator);
        PutDigits(b, fullWidth);
        Put(separator);
        PutDigits(c, fullWidth);
    }

    void Mobile()
    {
        static const char* const prefixes[] = {"090", "090", "090", "090", "080", "080", "080", "070"};
        const std::string prefix = prefixes[Below(8)];
        const std::string number = prefix + Digits(8);
        const std::string a = number.substr(0, 3);
        const std::string b = number.substr(3, 4);
        const std::string c = number.substr(7);
        const std::string national = number.substr(1);  // without the leading 0
        static const Text hyphen{"-", "-"}, space{" ", " "};
        static const Text fullHyphen{"\xEF\xBC\x8D", "\x81\x7C"};  // －
        static const Text minus{"\xE2\x88\x92", "\x81\x7C"};       // −
        static const Text longVowel{"\xE3\x83\xBC", "\x81\x5B"};   // ー
        static const Text halfLong{"\xEF\xBD\xB0", "\xB0"};        // ｰ
        static const Text dash{"\xE2\x80\x90", "\x81\x5D"};        // ‐
        static const Text fullSpace{"\xE3\x80\x80", "\x81\x40"};
        static const Text dot{".", "."}, slash{"/", "/"};
        static const Text noteMobile{"\xEF\xBC\x88\xE6\x90\xBA\xE5\xB8\xAF\xEF\xBC\x89",
                                     "\x81\x69\x8C\x67\x91\xD1\x81\x6A"};  // （携帯）
        static const Text noteHome{"\xEF\xBC\x88\xE8\x87\xAA\xE5\xAE\x85\xEF\xBC\x89",
                                   "\x81\x69\x8E\xA9\x91\xEE\x81\x6A"};                               // （自宅）
        static const Text label{"\xE6\x90\xBA\xE5\xB8\xAF\xEF\xBC\x9A", "\x8C\x67\x91\xD1\x81\x46"};  // 携帯：
        const unsigned form = Below(1000);
        if (form < 300) {
            PutDigits(number, false);
        } else if (form < 600) {
            Grouped(a, b, c, hyphen);
        } else if (form < 680) {
            FLine += ' ';
            Grouped(a, b, c, space);
        } else if (form < 750) {
            PutDigits(number, true);
        } else if (form < 790) {
            Grouped(a, b, c, hyphen);
            Put(Below(2) != 0 ? noteMobile : noteHome);
        } else if (form < 830) {  // what the exact reading cannot read from here on
            Grouped(a, b, c, fullHyphen, Below(2) != 0);
        } else if (form < 850) {
            Grouped(a, b, c, minus);
        } else if (form < 865) {
            Grouped(a, b, c, longVowel);
        } else if (form < 875) {
            Grouped(a, b, c, halfLong);
        } else if (form < 885) {
            Grouped(a, b, c, dash);
        } else if (form < 905) {
            FLine += Below(2) != 0 ? "+81 " : "+81-";
            Grouped(national.substr(0, 2), national.substr(2, 4), national.substr(6), Below(2) != 0 ? hyphen : space);
        } else if (form < 925) {
            FLine += '(' + a + ')' + b + '-' + c;
        } else if (form < 940) {
            Grouped(a, b, c, Below(2) != 0 ? dot : slash);
        } else if (form < 950) {
            Grouped(a, b, c, fullSpace);
        } else if (form < 965) {
            FLine += Below(2) != 0 ? "tel:" : "TEL ";
            Grouped(a, b, c, hyphen);
        } else if (form < 980) {
            Put(label);
            Grouped(a, b, c, hyphen);
        } else if (form < 990) {
            FLine += "0081-" + national.substr(0, 2) + '-' + national.substr(2, 4) + '-' + national.substr(6);
        } else {
            FLine += "010-81-" + national.substr(0, 2) + '-' + national.substr(2, 4) + '-' + national.substr(6);
        }
    }

    void Landline()
    {
        const unsigned form = Below(10);
        switch (Below(6)) {
            case 0: FLine += "03-" + Digits(4) + '-' + Digits(4); break;
            case 1:
                FLine += form < 5 ? "06-" + Digits(4) + '-' + Digits(4) : "(06)" + Digits(4) + '-' + Digits(4);
                break;
            case 2: FLine += "0" + std::to_string(11 + Below(89)) + '-' + Digits(3) + '-' + Digits(4); break;
            case 3: FLine += "0120-" + Digits(3) + '-' + Digits(3); break;
            case 4: FLine += "050-" + Digits(4) + '-' + Digits(4); break;
            default:
                FLine += "0" + std::to_string(2 + Below(8));  // an area code: never 050/070/080/090
                FLine += std::to_string(1 + Below(9)) + Digits(7);
                break;
        }
    }

    void Junk()
    {
        static const Text lines[] = {
            {"", ""},
            {"", ""},
            {"\xE9\x9B\xBB\xE8\xA9\xB1\xE7\x95\xAA\xE5\x8F\xB7", "\x93\x64\x98\x62\x94\xD4\x8D\x86"},  // 電話番号
            {"\xE3\x81\xAA\xE3\x81\x97", "\x82\xC8\x82\xB5"},                                          // なし
            {"-", "-"},
            {"TEL", "TEL"},
            {"\xE4\xB8\x8D\xE6\x98\x8E", "\x95\x73\x96\xBE"},  // 不明
            {"n/a", "n/a"},
        };
        Put(lines[Below(8)]);
    }

    std::mt19937_64 FRandom;
    bool FCp932;
    std::string FLine;
};

}  // namespace zarn::bench
