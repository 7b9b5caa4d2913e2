#include "EncodingDecision.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include "InputFile.h"
#include "ZarnText.h"

#ifdef ZARN_CLI_THREADS
#include <thread>
#endif

namespace zarn::cli {
namespace {

// Whether [from, to) of the file is valid UTF-8, to is the end of a character or of the file; nothing when
// the file cannot be read. Gives up (false) once stop is set.
std::optional<bool> ValidUtf8Part(int fd, std::int64_t from, std::int64_t to, const std::atomic<bool>& stop)
{
    constexpr std::size_t kRead = 256 * 1024;
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[kRead]);
    Utf8Validator validator;
    while (from < to && !stop) {
        const long long got =
            ReadInputAt(fd, bytes.get(), static_cast<std::size_t>(std::min<std::int64_t>(kRead, to - from)), from);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (!validator.Feed(bytes.get(), static_cast<std::size_t>(got)))
            return false;
        from += got;
    }
    return !stop && validator.Finish();
}

}  // namespace

std::optional<TextMode> DecideFile(int fd, std::int64_t offset)
{
    // A file can be read twice: all of it from offset decides.
    const std::atomic<bool> never{false};
    const std::optional<bool> valid = ValidUtf8Part(fd, offset, std::numeric_limits<std::int64_t>::max(), never);
    if (!valid)
        return std::nullopt;
    return *valid ? TextMode::Utf8 : TextMode::Cp932;
}

#ifdef ZARN_CLI_THREADS
std::optional<TextMode> DecideFileInParts(int fd, std::int64_t from, std::int64_t size, unsigned parts)
{
    // Parts begin at a character's first byte: a UTF-8 character only ever goes on with continuation
    // bytes (10xxxxxx), so the file is valid exactly when every part is.
    std::vector<std::int64_t> bounds{from};
    for (unsigned i = 1; i < parts; ++i) {
        std::int64_t at = std::max(bounds.back(), from + (size - from) / parts * i);
        unsigned char next[4];
        const long long got = ReadInputAt(fd, next, sizeof next, at);
        if (got < 0)
            return std::nullopt;
        int continuation = 0;
        while (continuation < got && (next[continuation] & 0xC0) == 0x80)
            ++continuation;
        if (continuation == 4)
            return TextMode::Cp932;  // no character has four continuation bytes
        bounds.push_back(at + continuation);
    }
    bounds.push_back(std::max(bounds.back(), size));
    std::atomic<bool> stop{false};
    std::vector<std::optional<bool>> valid(parts);
    std::vector<std::thread> threads;
    const auto check = [&](unsigned part) {
        valid[part] = ValidUtf8Part(fd, bounds[part], bounds[part + 1], stop);
        if (valid[part] == false)
            stop = true;  // one invalid part decides
    };
    for (unsigned part = 1; part < parts; ++part)
        threads.emplace_back(check, part);
    check(0);
    for (std::thread& thread : threads)
        thread.join();
    if (std::find(valid.begin(), valid.end(), false) != valid.end())
        return TextMode::Cp932;
    if (std::find(valid.begin(), valid.end(), std::nullopt) != valid.end())
        return std::nullopt;
    return TextMode::Utf8;
}
#endif

TextMode Decide(int fd, bool seekable, std::int64_t fileOffset, const unsigned char* window, std::size_t length,
                bool atEnd)
{
    if (seekable) {
        // The rest of the file, from its first non-ASCII byte; what is in memory when it cannot be read.
        if (const std::optional<TextMode> mode = DecideFile(fd, fileOffset))
            return *mode;
    }
    Utf8Validator validator;
    if (!validator.Feed(window, length))
        return TextMode::Cp932;
    return !atEnd || validator.Finish() ? TextMode::Utf8 : TextMode::Cp932;
}

}  // namespace zarn::cli
