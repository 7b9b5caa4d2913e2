// The kind of a number from its leading digits, as the note on a blank row names it.
#include <gtest/gtest.h>

#include "ZarnNumberKind.h"

using zarn::NumberKind;

// Length counts as well as the leading digits: 090 with a non-zero fourth digit is a mobile number
// at eleven digits, too short at ten and too long at twelve. A 0 in fourth place makes 090 and 050
// numbers unknown, but turns 080 into a free phone number.
TEST(NumberKind, FromTheLeadingDigits)
{
    const struct {
        // Must already be reduced to bare digits; the row with hyphens shows that separators are
        // not removed here but give Unknown.
        const char* digits;
        NumberKind kind;
    } cases[] = {
        {"05012345678", NumberKind::IpPhone},
        {"05001234567", NumberKind::Unknown},  // 050-0
        {"0120123456", NumberKind::FreePhone},
        {"08001234567", NumberKind::FreePhone},
        {"0570123456", NumberKind::Unified},
        {"0990123456", NumberKind::InfoCharge},
        {"02012345678", NumberKind::M2M},
        {"02041234567", NumberKind::Pager},
        {"02001234567", NumberKind::Unknown},
        {"06001234567", NumberKind::Fmc},
        {"09012345678", NumberKind::Mobile},
        {"07090012345", NumberKind::Mobile},
        {"0901234567", NumberKind::MobileTooShort},
        {"0901", NumberKind::MobileTooShort},
        {"090123456789", NumberKind::MobileTooLong},
        {"09001234567", NumberKind::Unknown},  // 090-0
        {"0312345678", NumberKind::Fixed},
        {"0985123456", NumberKind::Fixed},
        {"031234567", NumberKind::Unknown},
        {"03123456789", NumberKind::Unknown},  // not ten digits
        {"0180123456", NumberKind::Unknown},
        {"0012345678", NumberKind::Unknown},
        {"1234567890", NumberKind::Unknown},
        {"090-1234-5678", NumberKind::Unknown},  // digits only
        {"", NumberKind::Unknown},
        {"050", NumberKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::KindOfNumber(c.digits), c.kind) << c.digits;
}
