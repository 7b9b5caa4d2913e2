// Resolution against a direct transcription of the step-by-step search. The input's first part builds
// a small dictionary (keys of any bytes and lengths, values or none); the rest is resolved as one line,
// both by zarn::ResolveCarrier and by the literal rules: cut to 15 bytes, trim bytes <= 32, split into
// characters (a lead byte pairs only with a trail byte right behind it), drop '-' and ' ', full-width
// digits to ASCII, then GetState down the prefixes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzDictionary.h"
#include "ZarnResolve.h"
#include "ZarnTreeArray.h"

namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

std::string ReferenceKey(std::string_view line)
{
    std::string s(line.substr(0, 15));
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    s = s.substr(b, e - b);
    // The characters of the trimmed cut: a lead byte and the trail byte right behind it, or one byte.
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < s.size();) {
        const bool pair = IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                          IsTrailByte(static_cast<unsigned char>(s[i + 1]));
        characters.push_back(s.substr(i, pair ? 2 : 1));
        i += pair ? 2 : 1;
    }
    std::vector<std::string> noHyphen;
    for (const std::string& c : characters)
        if (c != "-")
            noHyphen.push_back(c);
    std::string key;
    for (const std::string& c : noHyphen) {
        if (c == " ")
            continue;
        const auto lead = static_cast<unsigned char>(c[0]);
        const auto trail = c.size() == 2 ? static_cast<unsigned char>(c[1]) : 0;
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58)
            key += static_cast<char>('0' + (trail - 0x4F));
        else
            key += c;
    }
    return key;
}

std::string ReferenceResolve(const TZarnTreeArrayString& dict, std::string_view line)
{
    const std::string k = ReferenceKey(line);
    if (k.empty())
        return {};
    switch (dict.GetState(k)) {
        case ksValue: return std::string(dict.GetString(k));
        case ksPrefix: return std::string(zarn::kUnidentified);
        default: break;
    }
    for (std::size_t len = k.size() - 1; len >= 1; --len) {
        const std::string p = k.substr(0, len);
        const TKeyState s = dict.GetState(p);
        if (s == ksValue)
            return std::string(dict.GetString(p));
        if (s == ksPrefix)
            return {};
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    TZarnTreeArrayString dict;
    ReadFuzzDictionary(in, dict);
    const std::string got(zarn::ResolveCarrier(dict, in));
    if (got != ReferenceResolve(dict, in))
        std::abort();
    return 0;
}
