// Reading a UTF-16 input (after its byte-order mark) as UTF-8: the line loop then takes it like any
// UTF-8 text.
#pragma once

#include <cstddef>
#include <string>

namespace zarn::cli {

class Utf16Reader {
public:
    // Room a fill needs in the line buffer: a few characters, whatever their length.
    static constexpr std::size_t kMinRoom = 16;

    explicit Utf16Reader(bool bigEndian) : FBigEndian(bigEndian) {}

    // Bytes already read from the input, after the mark.
    void Prepend(const unsigned char* s, std::size_t n) { FRaw.insert(0, reinterpret_cast<const char*>(s), n); }

    // Fills up to room (>= kMinRoom) bytes of out with UTF-8; returns how many. Sets atEnd when the input
    // is used up, and error to the errno of a failed read (which also ends the input).
    std::size_t Read(int fd, unsigned char* out, std::size_t room, bool& atEnd, int& error);

private:
    const bool FBigEndian;
    bool FInputEnded = false;
    std::string FRaw;   // UTF-16 bytes read and not yet converted
    std::string FText;  // the UTF-8 of one fill
};

}  // namespace zarn::cli
