/*
 * Packs numbers and texts into the bytes of the reader's stream and takes them apart again.
 * EncodeHeader and DecodeHeader must keep one layout: 8 bytes of date, 4 of count, then three
 * length-prefixed texts in the same order.
 */
#include "ZarnReaderFrames.h"

#include <cstring>

namespace zarn::reader {
namespace {

void PutUint32(char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetUint32(const char* in)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

}  // namespace

void PutFrameHeader(char* out, Frame type, std::uint32_t length)
{
    out[0] = static_cast<char>(type);
    PutUint32(out + 1, length);
}

std::uint32_t FrameLength(const char* header)
{
    return GetUint32(header + 1);
}

void AppendText(std::string& out, std::string_view text)
{
    // Length byte and appended bytes share one mask, so they agree and TakeText finds the next
    // text where this one ends.
    out.push_back(static_cast<char>(text.size() & 0xFF));
    out.append(text.data(), text.size() & 0xFF);
}

bool TakeText(std::string_view& payload, std::string_view& text)
{
    if (payload.empty())
        return false;
    // Through unsigned char, since a plain char may be signed and would turn a length such as 200
    // negative.
    const std::size_t length = static_cast<unsigned char>(payload[0]);
    if (payload.size() < 1 + length)
        return false;
    text = payload.substr(1, length);
    payload.remove_prefix(1 + length);
    return true;
}

std::string EncodeHeader(const PluginHeader& header)
{
    std::string out(12, '\0');
    std::memcpy(out.data(), &header.date, 8);
    PutUint32(out.data() + 8, static_cast<std::uint32_t>(header.count));
    AppendText(out, header.summary);
    AppendText(out, header.url);
    AppendText(out, header.statusSummary);
    return out;
}

bool DecodeHeader(std::string_view payload, PluginHeader& header)
{
    if (payload.size() < 12)
        return false;
    // From here on header is changed, even when a damaged text below makes the result false.
    std::memcpy(&header.date, payload.data(), 8);
    header.count = static_cast<std::int32_t>(GetUint32(payload.data() + 8));
    payload.remove_prefix(12);
    std::string_view summary, url, statusSummary;
    // TakeText moves payload past each text, so bytes left after the third mean a malformed
    // header.
    if (!TakeText(payload, summary) || !TakeText(payload, url) || !TakeText(payload, statusSummary) || !payload.empty())
        return false;
    header.summary = summary;
    header.url = url;
    header.statusSummary = statusSummary;
    return true;
}

}  // namespace zarn::reader
