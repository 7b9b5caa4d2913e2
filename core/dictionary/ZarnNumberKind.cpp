/*
 * Classifies a digit string by its first three or four digits, the first matching test winning;
 * beyond a four-digit minimum, total length matters only for mobile and fixed numbers.
 */
#include "ZarnNumberKind.h"

#include <algorithm>

namespace zarn {

NumberKind KindOfNumber(std::string_view d)
{
    // The size test comes first because d[0] and d[3] below need those characters to exist.
    if (d.size() < 4 || d[0] != '0' || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return NumberKind::Unknown;
    const std::string_view ab = d.substr(0, 3);
    const char c = d[3];
    if ((ab == "070" || ab == "080" || ab == "090") && c != '0') {
        if (d.size() < 11)
            return NumberKind::MobileTooShort;
        return d.size() > 11 ? NumberKind::MobileTooLong : NumberKind::Mobile;
    }
    if (ab == "050" && c != '0')
        return NumberKind::IpPhone;
    const std::string_view abc = d.substr(0, 4);
    // 0800 gets this far because the mobile test above demands a nonzero fourth digit.
    if (abc == "0120" || abc == "0800")
        return NumberKind::FreePhone;
    if (abc == "0570")
        return NumberKind::Unified;
    if (abc == "0990")
        return NumberKind::InfoCharge;
    // Must precede the 020 test, which would also accept 0204 and answer M2M.
    if (abc == "0204")
        return NumberKind::Pager;
    if (ab == "020" && c != '0')
        return NumberKind::M2M;
    if (abc == "0600")
        return NumberKind::Fmc;
    // 0170 and 0180 (the ten-digit services of the old plan) are no fixed lines either.
    if (d[1] != '0' && d.size() == 10 && abc != "0170" && abc != "0180" && ab != "020" && ab != "050" && ab != "060" &&
        ab != "070" && ab != "080" && ab != "090")
        return NumberKind::Fixed;
    // "031234567" ends here: nine digits, not ten.
    return NumberKind::Unknown;
}

}  // namespace zarn
