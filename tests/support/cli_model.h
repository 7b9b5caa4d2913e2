// The command-line tool's line processing and what it must give, side by side: the rows of an input as
// the core alone makes them (its text codec, its line rule and its resolution, one whole line at a
// time), and a runner that feeds the same bytes through zarn::cli::LineProcessor from a file or a pipe.
// Shared by the differential test and the fuzz target.
#pragma once

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "InputFile.h"
#include "LineProcessor.h"
#include "OutputSink.h"
#include "ZarnLines.h"
#include "ZarnResolve.h"
#include "ZarnSummary.h"
#include "ZarnTextCodec.h"
#include "ZarnTreeArray.h"

namespace zarn::cli::model {

// A scratch file that goes away when closed: in memory where the system has such files.
inline int MakeScratchFile(const char* name)
{
#ifdef _WIN32
    (void)name;
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"zrn", 0, path) == 0)
        return -1;
    return _wopen(path, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_TRUNC);
#else
    return memfd_create(name, MFD_CLOEXEC);
#endif
}

inline bool MakePipe(int ends[2])
{
#ifdef _WIN32
    return _pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) == 0;
#else
    return pipe2(ends, O_CLOEXEC) == 0;
#endif
}

struct Settings {
    Encoding input = Encoding::Auto;
    Encoding output = Encoding::Utf8;
    bool crlf = false;
    bool count = false;  // a summary instead of rows (Run only)
    bool offerLenient = false;  // count what lenient reading would add (Run only)
};

struct Outcome {
    std::string rows;  // standard output
    std::uint64_t rowCount = 0;
    std::uint64_t replaced = 0;           // characters written as '?' in code page 932 output
    std::uint64_t firstReplacedLine = 0;  // the line of the first of them, counted in its input
    std::vector<int> errors;              // Process's result per input
    std::string summary;                  // with Settings::count, the summary's TSV
    std::uint64_t lenientWouldAdd = 0;    // with Settings::offerLenient
};

// UTF-8 bytes with every byte that is no part of a valid character replaced by U+FFFD.
inline std::string ValidUtf8(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 1;
        while (length <= 4 && !(i + length <= bytes.size() && IsValidUtf8(bytes.substr(i, length))))
            ++length;
        if (length > 4) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

// What the tool writes for one input, by the core alone.
inline void Expect(const TZarnTreeArrayString& dict, std::string_view bytes, const Settings& s, Outcome& outcome)
{
    TextMark mark = FindTextMark(bytes);
    if (mark == TextMark::Utf8 && s.input == Encoding::Cp932)
        mark = TextMark::None;
    const bool utf16 = mark == TextMark::Utf16LE || mark == TextMark::Utf16BE;
    if (utf16 && s.input != Encoding::Auto) {
        outcome.errors.push_back(kUtf16WithNamedEncoding);
        return;
    }
    std::string text;
    bool utf8;
    if (utf16) {
        text = DecodeUnknownText(bytes);
        utf8 = true;
    } else {
        text = std::string(bytes.substr(TextMarkLength(mark)));
        utf8 = s.input == Encoding::Utf8 || (s.input == Encoding::Auto && IsValidUtf8(text));
    }
    std::uint64_t lineNumber = 0;
    ForEachLine(text, [&](std::string_view line) {
        ++lineNumber;
        std::string cp932(line);
        if (utf8) {
            const Cp932Encoding encoded = EncodeCp932(line);
            cp932 = encoded.bytes;
            if (s.output == Encoding::Cp932 && !encoded.unmappable.empty()) {
                if (outcome.replaced == 0)
                    outcome.firstReplacedLine = lineNumber;
                outcome.replaced += encoded.unmappable.size();
            }
        }
        const std::string result(ResolveCarrier(dict, cp932));
        if (s.output == Encoding::Cp932) {
            outcome.rows += result + '\t' + cp932;
        } else {
            outcome.rows += DecodeCp932(result) + '\t' + (utf8 ? ValidUtf8(line) : DecodeCp932(line));
        }
        outcome.rows += s.crlf ? "\r\n" : "\n";
        ++outcome.rowCount;
    });
    outcome.errors.push_back(0);
}

inline Outcome Expect(const TZarnTreeArrayString& dict, const std::vector<std::string>& inputs, const Settings& s)
{
    Outcome outcome;
    for (const std::string& input : inputs)
        Expect(dict, input, s, outcome);
    return outcome;
}

// A file descriptor that reads bytes: a file in memory (seekable), or a pipe fed by a thread.
class Input {
public:
    Input(std::string_view bytes, bool pipe)
    {
        if (!pipe) {
            FFd = MakeScratchFile("zarn-input");
            if (FFd < 0 || write(FFd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                lseek(FFd, 0, SEEK_SET) != 0) {
                throw std::runtime_error("cannot make an input file");
            }
            return;
        }
        int ends[2];
        if (!MakePipe(ends))
            throw std::runtime_error("cannot make a pipe");
        FFd = ends[0];
        FWriter = std::thread([fd = ends[1], data = std::string(bytes)] {
            for (std::size_t done = 0; done < data.size();) {
                const ssize_t n = write(fd, data.data() + done, data.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            close(fd);
        });
    }
    ~Input()
    {
        close(FFd);  // a writer still blocked on a full pipe then fails and ends
        if (FWriter.joinable())
            FWriter.join();
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    int fd() const { return FFd; }

private:
    int FFd = -1;
    std::thread FWriter;
};

// What the tool writes for the inputs, one after the other, through one LineProcessor.
// blocks: how a large file is shared out among threads; by default each line on the calling thread.
inline Outcome Run(const TZarnTreeArrayString& dict, const std::vector<std::string>& inputs, const Settings& s,
                   std::size_t bufferSize, bool pipe, const LineProcessor::Blocks& blocks = {})
{
    const int outFd = MakeScratchFile("zarn-output");
    if (outFd < 0)
        throw std::runtime_error("cannot make an output file");
    Outcome outcome;
    {
        OutputSink sink(outFd, 4096);
        LineProcessor processor(dict, s.input, s.output, s.crlf, sink, bufferSize);
        processor.SetBlocks(blocks);
        CarrierTally tally;
        if (s.count)
            processor.CountInto(&tally);
        processor.OfferLenient(s.offerLenient);
        for (const std::string& bytes : inputs) {
            Input input(bytes, pipe);
            outcome.errors.push_back(processor.Process(input.fd(), "input"));
        }
        sink.Flush();
        outcome.rowCount = processor.Rows();
        outcome.replaced = processor.Replaced().count;
        outcome.firstReplacedLine = processor.Replaced().firstLine;
        outcome.lenientWouldAdd = processor.LenientWouldAdd();
        if (s.count)
            outcome.summary = FormatSummaryTsv(tally.Result(), "\n");
    }
    const auto size = lseek(outFd, 0, SEEK_END);
    outcome.rows.resize(static_cast<std::size_t>(size));
    if (ReadInputAt(outFd, outcome.rows.data(), outcome.rows.size(), 0) != size)
        throw std::runtime_error("cannot read");
    close(outFd);
    return outcome;
}

// A small dictionary with carrier texts of every kind the resolution returns: short and long, ASCII and
// code page 932, and one key that is only a prefix.
inline void FillDictionary(TZarnTreeArrayString& dict)
{
    dict.AddString("0901", "\xc4\xde\xba\xd3");  // ﾄﾞｺﾓ
    dict.AddString("09011", "KDDI");
    dict.AddString("0801234", "\x8c\x67\x91\xd1\x93\x64\x98\x62\x82\xcc\x8e\x96\x8b\xc6\x8e\xd2\x82\xc5\x82\xb7");
    dict.AddString("07050", "\x83\x41 long carrier text of more than sixteen bytes");
    dict.Add("0705", nullptr);
    dict.AddString("0120", "?");
}

// That dictionary made once for the life of the program, for a fuzz target's every run.
inline const TZarnTreeArrayString& SharedDictionary()
{
    static const TZarnTreeArrayString* dict = [] {
        auto* d = new TZarnTreeArrayString;
        FillDictionary(*d);
        return d;
    }();
    return *dict;
}

}  // namespace zarn::cli::model
