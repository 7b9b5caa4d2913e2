/*
 * Builds the note shown for a row's result and the words of the offer to switch data sets, all in
 * UTF-8. ResultNote tries its cases in a fixed order and returns at the first that fits; a blank
 * row that fits none goes to BlankNote, which words it by the kind of number NumberOfLine reads
 * from the line. Lines, results and set texts are handled in code page 932, and Utf8 converts the
 * set texts as they join a note.
 */
#include "ZarnRowNote.h"

#include <algorithm>

#include "ZarnDataSetTexts.h"
#include "ZarnNumberKind.h"
#include "ZarnResolve.h"
#include "ZarnTally.h"
#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

namespace zarn {
namespace {

namespace texts = data_set_texts;

// The kind of a number that holds no mobile or PHS number, as a note names it; null for the others.
const char* KindName(NumberKind kind)
{
    switch (kind) {
        case NumberKind::IpPhone: return texts::kIpPhone;
        case NumberKind::FreePhone: return texts::kFreePhone;
        case NumberKind::Unified: return texts::kUnified;
        case NumberKind::InfoCharge: return texts::kInfoCharge;
        case NumberKind::M2M: return texts::kM2M;
        case NumberKind::Pager: return texts::kPager;
        case NumberKind::Fmc: return texts::kFmc;
        case NumberKind::Fixed: return texts::kFixed;
        default: return nullptr;
    }
}

std::string Utf8(std::string_view cp932)
{
    return DecodeCp932(cp932);
}

// The note on a blank row that no other set answers, from the kind of number it holds.
std::string BlankNote(std::string_view cp932line, Reading reading, const DataSets& sets)
{
    const NumberKind kind = KindOfNumber(NumberOfLine(cp932line, reading));
    if (kind == NumberKind::MobileTooShort)
        return texts::kMobileTooShort;
    if (kind == NumberKind::MobileTooLong)
        return texts::kMobileTooLong;
    // KindName has no case for Mobile and gives null for it, so without this branch such a number
    // would end with the general tip for blank rows.
    if (kind == NumberKind::Mobile) {
        const DataSets::Set& inUse = sets.InUse();
        return std::string(texts::kMobileUnknown[0]) + Utf8(inUse.title) + texts::kMobileUnknown[1] +
               Utf8(JapaneseDate(inUse.newestDate)) + texts::kMobileUnknown[2];
    }
    if (const char* name = KindName(kind))
        return std::string(texts::kKind[0]) + name + texts::kKind[1];
    return window_texts::kEmptyResultTip;
}

}  // namespace

std::string NumberOfLine(std::string_view cp932line, Reading reading)
{
    if (reading == Reading::Lenient)
        return std::string(ReduceLenient(cp932line).view());
    std::string number = NormaliseNumber(cp932line);
    // One character other than 0 to 9 voids the whole number instead of being dropped: if a dash
    // were still left at this point, 090-1 would become empty, not 0901.
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        number.clear();
    return number;
}

std::string ResultNote(std::string_view result, std::string_view cp932line, bool lenientWouldResolve, Reading reading,
                       const DataSets& sets)
{
    if (result == kUnidentified)
        return window_texts::kUnidentifiedTip;
    const DataSets::OtherAnswer other = sets.Lookup(cp932line, reading);
    if (!result.empty()) {
        std::string note = window_texts::kCarrierTip;
        // Both names are still code page 932 here, so they are compared byte for byte, and a set
        // that agrees adds nothing to the note.
        if (other.set != nullptr && other.carrier != result)
            note += std::string(texts::kOtherName[0]) + Utf8(other.set->title) + texts::kOtherName[1] +
                    Utf8(other.carrier) + texts::kOtherName[2];
        return note;
    }
    // Comes ahead of the other sets: a blank row that both the lenient reading and another set
    // would resolve is told of the lenient reading only.
    if (lenientWouldResolve)
        return window_texts::kLenientWouldResolveTip;
    if (other.set != nullptr) {
        const DataSets::Set& inUse = sets.InUse();
        return std::string(texts::kElsewhere[0]) + Utf8(inUse.title) + texts::kElsewhere[1] +
               Utf8(JapaneseDate(inUse.newestDate)) + texts::kElsewhere[2] + Utf8(other.set->title) +
               texts::kElsewhere[3] + Utf8(other.carrier) + texts::kElsewhere[4];
    }
    return BlankNote(cp932line, reading, sets);
}

std::string DataSetOfferText(const DataSets::Set& offered, std::size_t rows)
{
    // A set without a newest date has no year to show and is named by its title.
    const std::string year = offered.newestDate.empty() ? Utf8(offered.title) : Utf8(JapaneseYear(offered.newestDate));
    return year + texts::kOffer[0] + GroupedCount(rows) + texts::kOffer[1];
}

std::string DataSetOfferHint(const DataSets::Set& offered)
{
    return std::string(texts::kOfferHint[0]) + Utf8(offered.title) + texts::kOfferHint[1];
}

}  // namespace zarn
