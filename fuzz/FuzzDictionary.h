// A small dictionary from the front of a fuzz input, so that one input chooses both the dictionary and
// the line: keys of any bytes and lengths, with values or none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ZarnTreeArray.h"

// Layout: byte n = number of keys (0-15); per key: length byte (0-7), key bytes, value byte (0 = no
// value, else a one-byte carrier text). Fills dict and removes what it read from in; the rest is the line.
inline void ReadFuzzDictionary(std::string_view& in, TZarnTreeArrayString& dict)
{
    if (in.empty()) {
        return;
    }
    std::size_t keys = static_cast<unsigned char>(in[0]) & 15;
    in.remove_prefix(1);
    while (keys-- > 0 && !in.empty()) {
        const std::size_t len = static_cast<unsigned char>(in[0]) & 7;
        in.remove_prefix(1);
        if (in.size() < len + 1)
            break;
        const std::string key(in.substr(0, len));
        const char value = in[len];
        in.remove_prefix(len + 1);
        if (key.empty())
            continue;  // the system never stores the empty key
        if (value == 0)
            dict.Add(key, nullptr);
        else
            dict.AddString(key, std::string(1, value));
    }
}
