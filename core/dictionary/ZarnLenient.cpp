#include "ZarnLenient.h"

#include <algorithm>

#include "ZarnText.h"

namespace zarn {
namespace {

// What a character is to the reading. Lead marks a byte that begins a double-byte character.
enum Kind : std::uint8_t { kOther, kDigit, kPlus, kSeparator, kLead };

constexpr Kind KindOf(unsigned char b)
{
    if (b >= '0' && b <= '9')
        return kDigit;
    if (b == '+')
        return kPlus;
    if (b == '-' || b == ' ' || b == '\t' || b == '.' || b == '/' || b == '(' || b == ')' || b == 0xB0 /* ｰ */)
        return kSeparator;
    return IsCp932Lead(b) ? kLead : kOther;
}
constexpr std::array<Kind, 256> kByteKinds = ByteKindTable<Kind>(KindOf);

// A mobile or PHS number that a spreadsheet read as a number and so lost its leading "0": exactly ten
// digits that begin 70, 80 or 90.
bool LostItsZero(std::string_view raw)
{
    return raw.size() == 10 && (raw[0] == '7' || raw[0] == '8' || raw[0] == '9') && raw[1] == '0';
}

// The kind of the double-byte character lead, trail; a full-width digit also gives its ASCII digit.
Kind PairKind(unsigned char lead, unsigned char trail, char& digit)
{
    if (lead == kFullWidthDigitLead && trail >= kFullWidthZeroTrail && trail <= kFullWidthNineTrail) {  // ０..９
        digit = static_cast<char>('0' + (trail - kFullWidthZeroTrail));
        return kDigit;
    }
    if (lead != 0x81) {
        return kOther;
    }
    switch (trail) {
        case 0x7B:  // ＋
            return kPlus;
        case 0x5B:  // ー
        case 0x5C:  // ―
        case 0x5D:  // ‐
        case 0x7C:  // －
        case 0x40:  // full-width space
        case 0x44:  // ．
        case 0x5E:  // ／
        case 0x69:  // （
        case 0x6A:  // ）
            return kSeparator;
        default: return kOther;
    }
}

}  // namespace

LenientReader::Stage LenientReader::EndRun(std::size_t count, bool plus)
{
    const ReducedNumber number = RunNumber(std::string_view(FRaw.data(), count), plus);
    const bool japanese = CanBeJapanese(number);
    if (!FHaveFirst || japanese) {
        FFirst = number;
        FHaveFirst = true;
    }
    return japanese ? Stage::Done : Stage::Searching;
}

bool LenientReader::Feed(std::string_view cp932)
{
    // The state lives in locals while the piece is read: the digits are stored as chars, which may alias
    // anything, and the members would be reloaded after every one of them.
    Stage stage = FStage;
    std::size_t count = FCount;
    bool plus = FPlus;
    char* const raw = FRaw.data();
    const auto endRun = [&] {
        stage = EndRun(count, plus);
        count = 0;
        plus = false;
    };
    const auto take = [&](Kind kind, char digit) {
        if (stage == Stage::Searching) {
            if (kind == kDigit) {
                stage = Stage::Reading;
                raw[count++] = digit;
            } else if (kind == kPlus) {
                stage = Stage::Reading;
                plus = true;
            }
        } else if (stage == Stage::Skipping) {
            if (kind != kDigit && kind != kSeparator) {
                stage = Stage::Searching;
            }
        } else if (kind == kDigit) {
            raw[count++] = digit;
            if (count == kRawDigits) {
                endRun();
                if (stage == Stage::Searching) {
                    stage = Stage::Skipping;  // the rest of this run changes nothing
                }
            }
        } else if (kind != kSeparator) {
            endRun();
        }
    };

    const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = p + cp932.size();
    if (FLead != 0 && p != end) {
        // The second half of a character the previous piece began.
        const unsigned char lead = FLead;
        FLead = 0;
        char digit = 0;
        if (IsCp932Trail(*p)) {
            const Kind kind = PairKind(lead, *p, digit);
            ++p;
            take(kind, digit);
        } else {
            take(kOther, 0);
        }
    }
    // ASCII digits and separators, nearly every byte of a list, are handled in the loop itself.
    while (p != end && stage != Stage::Done) {
        const unsigned char b = *p;
        Kind kind = kByteKinds[b];
        if (kind == kDigit) {
            if (stage == Stage::Reading && count + 1 < kRawDigits) {
                raw[count++] = static_cast<char>(b);
                ++p;
                continue;
            }
        } else if (kind == kSeparator || (kind == kOther && stage == Stage::Searching)) {
            ++p;
            continue;
        }
        char digit = static_cast<char>(b);
        if (kind == kLead) {
            if (p + 1 == end) {
                FLead = b;
                break;
            }
            if (IsCp932Trail(p[1])) {
                kind = PairKind(b, p[1], digit);
                ++p;
            } else {
                kind = kOther;  // a lead byte with nothing that can follow it stands alone
            }
        }
        ++p;
        take(kind, digit);
    }
    FStage = stage;
    FCount = static_cast<std::uint8_t>(count);
    FPlus = plus;
    return stage != Stage::Done;
}

ReducedNumber LenientReader::RunNumber(std::string_view raw, bool plus)
{
    ReducedNumber number;
    std::size_t from = 0;
    if (plus) {
        if (!raw.starts_with("81")) {
            return number;  // another country's number, or none
        }
        from = 2;
    } else if (raw.starts_with("0081")) {
        from = 4;
    } else if (raw.starts_with("01081")) {
        from = 5;
    } else if (raw.size() == 12 && raw.starts_with("81") && LostItsZero(raw.substr(2))) {
        from = 2;  // "+81" that a spreadsheet took for a number and so lost its plus
    }
    if (from > 0 || LostItsZero(raw)) {
        number.digits[number.size++] = '0';
        if (from > 0 && from < raw.size() && raw[from] == '0') {
            ++from;  // the national "0" some write after the country code: "+81 (0)90", "+81 090"
        }
    }
    const std::size_t n = std::min(raw.size() - from, kLineCut - number.size);
    std::copy_n(raw.data() + from, n, number.digits.data() + number.size);
    number.size += n;
    return number;
}

ReducedNumber LenientReader::Number() const
{
    if (FStage == Stage::Reading) {
        // The line ended inside a run.
        const ReducedNumber last = RunNumber(std::string_view(FRaw.data(), FCount), FPlus);
        if (!FHaveFirst || CanBeJapanese(last)) {
            return last;
        }
    }
    return FHaveFirst ? FFirst : ReducedNumber{};
}

ReducedNumber ReduceLenient(std::string_view cp932line)
{
    LenientReader reader;
    reader.Feed(cp932line);
    return reader.Number();
}

std::string_view ResolveLine(const TZarnTreeArrayString& dict, std::string_view cp932line, Reading reading)
{
    if (reading == Reading::Exact) {
        return ResolveCarrier(dict, cp932line);
    }
    const ReducedNumber number = ReduceLenient(cp932line);
    return ResolveCarrier(dict, number.view());
}

std::string_view ResolveLine(const TZarnFlatTree& dict, std::string_view cp932line, Reading reading)
{
    if (reading == Reading::Exact) {
        return ResolveCarrier(dict, cp932line);
    }
    const ReducedNumber number = ReduceLenient(cp932line);
    return ResolveCarrier(dict, number.view());
}

}  // namespace zarn
