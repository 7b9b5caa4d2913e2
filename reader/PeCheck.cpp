/*
 * Tells whether a PE file is long enough for the raw data of every section in its table, which a
 * copy cut short is not. The headers are read from the file's first 64 KiB at most and must fit
 * there, while the sections are measured against the whole file's size.
 */
#include "PeCheck.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace zarn::reader {
namespace {

// Lowest byte first: the bytes 80 00 give 0x80. The caller must have checked that at + size lies
// within bytes.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

bool SectionsWithinFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    // The headers and the section table lie in the first pages; a plug-in has a handful of sections.
    constexpr std::uint64_t kHeadLimit = 1 << 16;
    std::string head(static_cast<std::size_t>(fileSize < kHeadLimit ? fileSize : kHeadLimit), '\0');
    in.seekg(0);
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size())))
        return false;
    if (head.size() < 2 || head[0] != 'M' || head[1] != 'Z')
        return true;  // no PE file: the system's loader judges it
    if (head.size() < 0x40)
        return false;
    const std::uint64_t pe = Little(head, 0x3C, 4);
    constexpr std::uint64_t kCoffSize = 24;  // "PE\0\0" and the file header
    if (pe + kCoffSize > head.size() || head.compare(static_cast<std::size_t>(pe), 4, std::string("PE\0\0", 4)) != 0)
        return false;
    const std::uint64_t sections = Little(head, static_cast<std::size_t>(pe + 6), 2);
    // The table follows the optional header, whose size is read here: pe 128 and size 240 put it
    // at 392.
    const std::uint64_t table = pe + kCoffSize + Little(head, static_cast<std::size_t>(pe + 20), 2);
    constexpr std::uint64_t kSectionSize = 40;
    if (table + sections * kSectionSize > head.size())
        return false;
    for (std::uint64_t i = 0; i < sections; ++i) {
        const auto at = static_cast<std::size_t>(table + i * kSectionSize);
        const std::uint64_t rawSize = Little(head, at + 16, 4);
        const std::uint64_t rawStart = Little(head, at + 20, 4);
        // A section without raw data takes no room in the file, so its start is ignored. The
        // 64-bit sum of two 32-bit values cannot wrap.
        if (rawSize != 0 && rawStart + rawSize > fileSize)
            return false;
    }
    return true;
}

}  // namespace zarn::reader
