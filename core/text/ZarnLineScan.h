// Finding where a line ends, a block of bytes at a time: the first CR or LF, the first byte >= 0x80 (the
// point from which a line needs more than the ASCII fast path), or the first of either. Two forms of the
// same search: SSE2, sixteen bytes per step, on every x86-64 processor; and a portable one, eight bytes
// per step in a 64-bit word, for everything else. The build picks one; tests run both against a byte loop.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZARN_HAVE_SSE2 1
#endif

namespace zarn {
namespace line_scan {

// What a search stops at.
enum Stops { kLineEnds = 1, kNonAscii = 2, kLineEndsOrNonAscii = 3 };

inline constexpr bool IsStop(unsigned char c, int stops)
{
    return ((stops & kLineEnds) != 0 && (c == '\n' || c == '\r')) || ((stops & kNonAscii) != 0 && c >= 0x80);
}

// One byte at a time: the reference, and the tail of the block searches.
template <int S>
inline std::size_t FindBytewise(const unsigned char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (IsStop(s[i], S)) {
            return i;
        }
    }
    return n;
}

// 0x80 in the lowest byte of word that is a stop, possibly also in bytes above it (a borrow only runs
// upwards from a matching byte), so the lowest flag is exact.
template <int S>
inline std::uint64_t StopFlags(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::uint64_t flags = 0;
    if constexpr ((S & kLineEnds) != 0) {
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t cr = word ^ (kOnes * '\r');
        flags = ((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr);
    }
    if constexpr ((S & kNonAscii) != 0) {
        flags |= word;
    }
    return flags & kHigh;
}

template <int S>
inline std::size_t FindPortable(const unsigned char* s, std::size_t n)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            const std::uint64_t flags = StopFlags<S>(word);
            if (flags != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
            }
        }
    }
    return i + FindBytewise<S>(s + i, n - i);
}

#ifdef ZARN_HAVE_SSE2
template <int S>
inline unsigned StopMask(__m128i block)
{
    // movemask takes each byte's top bit: for the high bytes the block itself is the mask.
    __m128i flags = (S & kNonAscii) != 0 ? block : _mm_setzero_si128();
    if constexpr ((S & kLineEnds) != 0) {
        flags = _mm_or_si128(flags, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                                 _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(flags));
}

template <int S>
inline std::size_t FindSse2(const unsigned char* s, std::size_t n)
{
    if (n < 16) {
        return FindPortable<S>(s, n);
    }
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const unsigned mask = StopMask<S>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        if (mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    if (i == n) {
        return n;
    }
    // The last sixteen bytes, overlapping what was searched already: those bytes hold no stop.
    const unsigned mask = StopMask<S>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)));
    return mask != 0 ? n - 16 + static_cast<std::size_t>(std::countr_zero(mask)) : n;
}
#endif

template <int S>
inline std::size_t Find(const unsigned char* s, std::size_t n)
{
#ifdef ZARN_HAVE_SSE2
    return FindSse2<S>(s, n);
#else
    return FindPortable<S>(s, n);
#endif
}

}  // namespace line_scan

// Index of the first CR or LF in [s, s + n), or n.
inline std::size_t FindLineEnd(const unsigned char* s, std::size_t n)
{
    return line_scan::Find<line_scan::kLineEnds>(s, n);
}

// Index of the first CR, LF or byte >= 0x80 in [s, s + n), or n.
inline std::size_t FindLineEndOrNonAscii(const unsigned char* s, std::size_t n)
{
    return line_scan::Find<line_scan::kLineEndsOrNonAscii>(s, n);
}

// Index of the first byte >= 0x80 in [s, s + n), or n.
inline std::size_t FindNonAscii(const unsigned char* s, std::size_t n)
{
    return line_scan::Find<line_scan::kNonAscii>(s, n);
}

}  // namespace zarn
