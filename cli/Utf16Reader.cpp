/*
 * Converts a UTF-16 stream to UTF-8 one buffer at a time. Raw bytes wait in FRaw between calls, so
 * a character split by a short read is completed by a later fill.
 */
#include "Utf16Reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "InputFile.h"
#include "ZarnTextCodec.h"

namespace zarn::cli {

std::size_t Utf16Reader::Read(int fd, unsigned char* out, std::size_t room, bool& atEnd, int& error)
{
    // Two bytes of UTF-16 give at most three of UTF-8; a last odd byte or lone surrogate three.
    const std::size_t maxIn = (room - 3) / 3 * 2;
    if (FRaw.size() < maxIn && !FInputEnded) {
        const std::size_t have = FRaw.size();
        FRaw.resize(maxIn);
        const long long got = ReadInput(fd, FRaw.data() + have, maxIn - have);
        if (got <= 0) {
            FInputEnded = true;
            if (got < 0)
                error = errno;
        }
        FRaw.resize(have + static_cast<std::size_t>(std::max<long long>(got, 0)));
    }
    const std::size_t take = std::min(FRaw.size(), maxIn);
    FText.clear();
    // The last argument is true only once input has ended and this fill takes every remaining
    // byte; until then an incomplete tail stays in FRaw, so 0 bytes can come back with atEnd
    // false.
    const std::size_t used = zarn::AppendUtf16AsUtf8(std::string_view(FRaw).substr(0, take), FBigEndian,
                                                     FInputEnded && take == FRaw.size(), FText);
    FRaw.erase(0, used);
    std::memcpy(out, FText.data(), FText.size());
    atEnd = FInputEnded && FRaw.empty();
    return FText.size();
}

}  // namespace zarn::cli
