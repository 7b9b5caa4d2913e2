/*
 * Compares what an ELF file's program headers claim with the size fstat reports. The
 * identification bytes select the 32-bit or 64-bit layout, and one template then reads header,
 * table and segment ranges for either. Reads go by offset, so their order does not depend on a
 * file position.
 */
#include "ElfCheck.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn::reader {
namespace {

bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset)
{
    return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

template <class Ehdr, class Phdr>
bool SegmentsFit(int fd, std::uint64_t fileSize)
{
    Ehdr header;
    if (!ReadAt(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(Phdr))
        return false;
    // With e_phoff 64 and 13 entries of 56 bytes the table ends at 792, so a 700-byte file is
    // refused before the table is read.
    const std::uint64_t tableEnd = std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(Phdr);
    if (tableEnd > fileSize)
        return false;
    std::vector<Phdr> segments(header.e_phnum);
    if (!segments.empty() && !ReadAt(fd, segments.data(), segments.size() * sizeof(Phdr), header.e_phoff))
        return false;
    for (const Phdr& segment : segments) {
        // Widened before adding: the 32-bit values 0xFFFFF000 and 0x2000 would otherwise wrap to
        // 0x1000 and pass.
        if (segment.p_filesz != 0 && std::uint64_t{segment.p_offset} + segment.p_filesz > fileSize)
            return false;
    }
    return true;
}

}  // namespace

bool SegmentsWithinFile(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    unsigned char ident[EI_NIDENT];
    // Stays true when the identification is incomplete or lacks the ELF magic.
    bool fits = true;
    if (fstat(fd, &status) != 0) {
        fits = false;
    } else if (ReadAt(fd, ident, sizeof ident, 0) && std::memcmp(ident, ELFMAG, SELFMAG) == 0) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        fits = ident[EI_CLASS] == ELFCLASS64   ? SegmentsFit<Elf64_Ehdr, Elf64_Phdr>(fd, size)
               : ident[EI_CLASS] == ELFCLASS32 ? SegmentsFit<Elf32_Ehdr, Elf32_Phdr>(fd, size)
                                               : false;
    }
    close(fd);
    return fits;
}

}  // namespace zarn::reader
