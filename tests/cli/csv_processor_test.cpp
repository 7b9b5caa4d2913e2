// zarn::cli::CsvProcessor on its own: a table of spreadsheet records with the bytes they must give, and
// the threaded path against one thread on random files whose quoted line breaks fall on block edges.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CsvProcessor.h"
#include "ZarnTextCodec.h"
#include "cli_model.h"

namespace {

using namespace zarn::cli;
using namespace std::string_literals;

const std::string kDocomoCp932 = "\xc4\xde\xba\xd3";  // ﾄﾞｺﾓ
// Decoded through the codec under the same library, so the table can expect the carrier in UTF-8
// here and as the raw four bytes where Shift-JIS comes out.
const std::string kDocomo = zarn::DecodeCp932(kDocomoCp932);
const std::string kUnknown = zarn::DecodeCp932(zarn::kUnidentified);

// What one run leaves behind: the bytes written, the messages in the order they were reported, and
// the result of Process. Keeping the three together lets two runs be compared piece by piece.
struct Outcome {
    std::string out;
    std::vector<std::string> messages;
    bool ok = true;
};

class CsvProcessorTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so the dictionary is filled afresh and no
    // test sees another's changes.
    void SetUp() override { model::FillDictionary(dict); }

    // Runs a new processor over the bytes, handed in through a descriptor that is a pipe or not as
    // `pipe` says. Sink, processor and input live only for this call, so nothing carries over
    // between runs.
    Outcome Process(const std::string& bytes, const CsvProcessor::Settings& settings, bool pipe = false,
                    const LineProcessor::Blocks& blocks = {})
    {
        Outcome run;
        OutputSink sink = OutputSink::InMemory(1 << 16);
        // The callback holds `run` by reference, so `run` has to be declared before the processor
        // and outlive it.
        CsvProcessor processor(dict, settings, sink, [&](const std::string& m) { run.messages.push_back(m); });
        processor.SetBlocks(blocks);
        model::Input input(bytes, pipe);
        run.ok = processor.Process(input.fd(), "in.csv");
        // Copied into a string of its own because the sink ends with this function.
        run.out = std::string(sink.Bytes());
        return run;
    }

    // `field` counts from 1: in "1,0901-234", Csv(2) picks the number.
    static CsvProcessor::Settings Csv(std::size_t field, bool header = false, char delimiter = ',')
    {
        CsvProcessor::Settings settings;
        settings.columns.delimiter = delimiter;
        settings.columns.fieldNumber = field;
        settings.columns.header = header;
        return settings;
    }

    TZarnTreeArrayString dict;
};

TEST_F(CsvProcessorTest, RecordsComeOutAsTheyWereWithTheResultAppended)
{
    const std::string sjisName = zarn::EncodeCp932("電話番号").bytes;
    const std::string sjisColumn = zarn::EncodeCp932("事業者").bytes;
    CsvProcessor::Settings byName = Csv(1);
    // The name is given in UTF-8 even for the Shift-JIS case below, so the header has to be
    // compared by its text and not by its raw bytes.
    byName.columns.fieldName = "電話番号";
    byName.columns.header = true;
    CsvProcessor::Settings tsv = Csv(2, false, '\t');
    CsvProcessor::Settings lenient = Csv(2);
    // In the lenient case 9011234567 has lost its leading zero; with it the number starts with
    // 09011, which gives KDDI. The field itself must still come out without the zero.
    lenient.reading = zarn::Reading::Lenient;
    // `ok` is false only for the unterminated quote, whose line gets no delimiter and no result. A
    // short record or an empty line is still a success: "2" becomes "2," and an empty line becomes
    // ",".
    const struct {
        const char* what;
        std::string input;
        CsvProcessor::Settings settings;
        std::string out;
        bool ok;
    } cases[] = {
        {"plain fields, LF", "1,0901-234\n2,abc\n", Csv(2), "1,0901-234," + kDocomo + "\n2,abc,\n", true},
        {"quotes and doubled quotes", "\"a,b\",\"0901\"\"x\"\r\n", Csv(2), "\"a,b\",\"0901\"\"x\"," + kDocomo + "\r\n",
         true},
        {"a field read from its unquoted text", "x,\"09\"\"1\",\"070\"50\n", Csv(3),
         "x,\"09\"\"1\",\"070\"50,\xE3\x82\xA2 long carrier text of more than sixteen bytes\n", true},
        {"a line break and a lone CR inside quotes belong to the field", "\"x\ny\",09011\r\"p\rq\",0901\r\n", Csv(2),
         "\"x\ny\",09011,KDDI\r\"p\rq\",0901," + kDocomo + "\r\n", true},
        {"the phone field itself over two lines", "1,\"0901\n\"\n", Csv(2), "1,\"0901\n\"," + kDocomo + "\n", true},
        {"a header gets the column's name; the last record keeps no line end", "id,tel\r\n1,0901", Csv(2, true),
         "id,tel," + kDocomo.substr(0, 0) + "\xE4\xBA\x8B\xE6\xA5\xAD\xE8\x80\x85\r\n1,0901," + kDocomo, true},
        {"fewer fields: an empty result", "1,0901\n2\n\n3,0901\n", Csv(2),
         "1,0901," + kDocomo + "\n2,\n,\n3,0901," + kDocomo + "\n", true},
        {"an unterminated quote: its line as it is, the rest read on", "1,0901\n2,\"09011\n3,0901\n", Csv(2),
         "1,0901," + kDocomo + "\n2,\"09011\n3,0901," + kDocomo + "\n", false},
        {"TSV", "a\t0901\tz\r\n", tsv, "a\t0901\tz\t" + kDocomo + "\r\n", true},
        {"Shift-JIS with CR LF, the field by its name: Shift-JIS out",
         sjisName + ",x\r\n0901," + zarn::EncodeCp932("山田").bytes + "\r\n", byName,
         sjisName + ",x," + sjisColumn + "\r\n0901," + zarn::EncodeCp932("山田").bytes + "," + kDocomoCp932 + "\r\n",
         true},
        {"a UTF-8 byte-order mark is kept and is no part of the header's name", "\xEF\xBB\xBF電話番号\n0901\n", byName,
         "\xEF\xBB\xBF電話番号,事業者\n0901," + kDocomo + "\n", true},
        {"lenient reading of the field only, with a number a spreadsheet damaged", "0000012345,9011234567\n", lenient,
         "0000012345,9011234567,KDDI\n", true},
    };
    for (const auto& c : cases) {
        for (const bool pipe : {false, true}) {
            const Outcome run = Process(c.input, c.settings, pipe);
            EXPECT_EQ(run.out, c.out) << c.what << (pipe ? " (pipe)" : " (file)");
            EXPECT_EQ(run.ok, c.ok) << c.what;
        }
    }
}

TEST_F(CsvProcessorTest, AMalformedRecordIsNamedByRecordAndLine)
{
    const Outcome run = Process("h\n\"a\nb\",0901\n3,\"x\n", Csv(2, true));
    // ASSERT and not EXPECT, since the next line indexes the vector and must not run when it is
    // empty.
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("record 3 (line 4)"), std::string::npos) << run.messages[0];
    EXPECT_FALSE(run.ok);
}

TEST_F(CsvProcessorTest, AMissingColumnNameIsAnErrorAndWritesNothing)
{
    CsvProcessor::Settings settings = Csv(1, true);
    settings.columns.fieldName = "tel";
    const Outcome run = Process("id,phone\n1,0901\n", settings);
    EXPECT_FALSE(run.ok);
    // Not even the header may be written before the column is found.
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages[0].find("'tel'"), std::string::npos);
}

TEST_F(CsvProcessorTest, OutputEncodingNamedConvertsTheRecords)
{
    CsvProcessor::Settings settings = Csv(2, true);
    // Without this, Shift-JIS input gives Shift-JIS output, as in the table above. Named, it
    // converts the untouched fields and the header too, while CR LF stays.
    settings.output = Encoding::Utf8;
    const Outcome run = Process(zarn::EncodeCp932("名前,tel\r\n山田,0901\r\n").bytes, settings);
    EXPECT_EQ(run.out, "名前,tel,事業者\r\n山田,0901," + kDocomo + "\r\n");
}

// Random records of quoted and plain fields with line breaks of every kind inside quotes, and a few
// malformed ones; small blocks put the edges everywhere, also inside quoted fields.
std::string RandomCsv(std::mt19937& rng, std::size_t records, bool malformed)
{
    const std::string pieces[] = {"0901", "09011", "-", "x", ",", "\"", "\"\"", "\n", "\r", "\r\n", "山", " "};
    const std::string ends[] = {"\n", "\r\n", "\r"};
    std::string csv;
    for (std::size_t r = 0; r < records; ++r) {
        // One to four fields, while the test asks for column 1 to 3, so some records are too short
        // and must get an empty result.
        const int fields = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < fields; ++f) {
            if (f > 0)
                csv += ',';
            const bool quoted = rng() % 2 == 0;
            std::string text;
            for (int k = static_cast<int>(rng() % 5); k > 0; --k)
                text += pieces[rng() % std::size(pieces)];
            if (quoted) {
                std::string inner;
                // Going byte by byte is fine for "山", as no byte of a multi-byte UTF-8 character
                // equals a quote.
                for (const char c : text)
                    inner += c == '"' ? "\"\"" : std::string(1, c);
                // About one quoted field in 500 loses its closing quote; when `malformed` is
                // false, no number is drawn for it.
                csv += '"' + inner + (malformed && rng() % 500 == 0 ? "" : "\"");
            } else {
                // Line breaks and commas would end a plain field early, so they are dropped;
                // quotes stay in.
                for (const char c : text) {
                    if (c != '\n' && c != '\r' && c != ',')
                        csv += c;
                }
            }
        }
        // Ends are mixed within one file. A CR followed by an empty record ending in LF reads as
        // one CR LF, so a reader may count fewer than `records`.
        csv += ends[rng() % std::size(ends)];
    }
    return csv;
}

TEST_F(CsvProcessorTest, ThreadsWriteTheBytesOfOneThread)
{
    // A fixed seed, with `%` in place of library distributions, gives the same files on every
    // platform. An added or removed draw changes all the input after it.
    std::mt19937 rng(30);
    LineProcessor::Blocks one;
    one.workers = 1;
    for (int round = 0; round < 12; ++round) {
        const bool malformed = round % 3 == 2;
        const std::string csv = RandomCsv(rng, 4000 + rng() % 3000, malformed);
        for (const std::size_t blockBytes : {std::size_t{64}, std::size_t{500}, std::size_t{4096}}) {
            LineProcessor::Blocks threads;
            threads.workers = 3;
            // Integer division: 500 / 8 is 62, so that block is really 496 bytes; 64 and 4096
            // divide evenly.
            threads.blockBytes = blockBytes / 8;  // the column mode's blocks are eight times the line mode's
            threads.fromFileBytes = 0;
            // The column is drawn anew for each block size, so the single-thread run has to be
            // repeated here and cannot be shared by the round.
            CsvProcessor::Settings settings = Csv(1 + rng() % 3, round % 2 == 0);
            const Outcome single = Process(csv, settings, false, one);
            const Outcome threaded = Process(csv, settings, false, threads);
            ASSERT_EQ(threaded.out, single.out) << "round " << round << ", blocks of " << blockBytes;
            // Equal vectors mean equal order and equal record and line numbers, so a threaded run
            // must count what lies in the blocks before its own.
            ASSERT_EQ(threaded.messages, single.messages) << "round " << round;
            ASSERT_EQ(threaded.ok, single.ok);
            const Outcome piped = Process(csv, settings, true, threads);
            ASSERT_EQ(piped.out, single.out) << "round " << round << " through a pipe";
        }
    }
}

}  // namespace
