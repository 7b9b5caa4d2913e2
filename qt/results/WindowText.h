// The window's texts (ZarnWindowTexts.h) and the core's code page 932 texts as Qt shows them.
#pragma once

#include <QString>

#include <string_view>

#include "ZarnTextCodec.h"
#include "ZarnWindowTexts.h"

inline QString WindowText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Code page 932 bytes from the core (the information page, the caution, the tally) as Qt text.
inline QString FromCp932(std::string_view cp932)
{
    return QString::fromStdString(zarn::DecodeCp932(cp932));
}
