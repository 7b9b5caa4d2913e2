// What kind of number a row holds, from the national numbering plan's leading digits (the ministry's
// 電気通信番号の種別), for the note on a row no data set can answer. The data sets stay the only source of
// carriers: this says only what kind of number it is, never whose.
#pragma once

#include <string_view>

namespace zarn {

enum class NumberKind {
    Unknown,         // not a number of the national plan that the digits tell
    IpPhone,         // 050 with C != 0
    FreePhone,       // 0120, 0800 (着信課金)
    Unified,         // 0570 (統一番号)
    InfoCharge,      // 0990 (情報料代理徴収)
    M2M,             // 020 with C != 0 and C != 4
    Pager,           // 0204 (無線呼出)
    Fmc,             // 0600
    Mobile,          // 070, 080, 090 with C != 0, eleven digits
    MobileTooShort,  // the same, fewer than eleven digits
    MobileTooLong,   // the same, more than eleven digits
    Fixed,           // another 0 followed by 1-9, ten digits in all
};

// The kind of a number given as its national form, ASCII digits only ("0312345678"); Unknown for any
// other text.
NumberKind KindOfNumber(std::string_view digits);

}  // namespace zarn
