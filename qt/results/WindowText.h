// The window's texts (ZarnWindowTexts.h) as Qt shows them.
#pragma once

#include <QString>

#include "ZarnWindowTexts.h"

inline QString WindowText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
