// The block searches for a line's end against a byte loop, on buffers allocated to exactly the bytes
// searched (so a sanitizer build catches any read past them), at every alignment and every length up to
// a few blocks, with the bytes they look for at the edges of a block and of the buffer.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "ZarnLineScan.h"

namespace {

using Search = std::size_t (*)(const unsigned char*, std::size_t);

using namespace zarn::line_scan;

// One search per kind of stop, in the order of kStops.
struct Form {
    const char* name;
    Search searches[3];
};
constexpr int kStops[] = {kLineEnds, kLineEndsOrNonAscii, kNonAscii};

std::vector<Form> Forms()
{
    std::vector<Form> forms{
        {"portable", {FindPortable<kLineEnds>, FindPortable<kLineEndsOrNonAscii>, FindPortable<kNonAscii>}}};
#ifdef ZARN_HAVE_SSE2
    forms.push_back({"sse2", {FindSse2<kLineEnds>, FindSse2<kLineEndsOrNonAscii>, FindSse2<kNonAscii>}});
#endif
    forms.push_back({"chosen by the build", {zarn::FindLineEnd, zarn::FindLineEndOrNonAscii, zarn::FindNonAscii}});
    return forms;
}

const Search kReference[] = {FindBytewise<kLineEnds>, FindBytewise<kLineEndsOrNonAscii>, FindBytewise<kNonAscii>};

TEST(LineScan, FindsWhatTheByteLoopFinds)
{
    std::mt19937 rng(1310);
    const unsigned char stops[] = {'\n', '\r', 0x80, 0xFF, 0xC3};
    for (const Form& form : Forms()) {
        for (std::size_t align = 0; align < 16; ++align) {
            for (std::size_t n = 0; n <= 300; ++n) {
                std::unique_ptr<unsigned char[]> buffer(new unsigned char[align + n]);
                unsigned char* s = buffer.get() + align;
                // Printable ASCII: none of the bytes any search stops at.
                for (std::size_t i = 0; i < n; ++i) {
                    s[i] = static_cast<unsigned char>(' ' + rng() % 95);  // ASCII, no line end
                }
                // Where the sought bytes go: none, the edges of the buffer and of its blocks, anywhere.
                const std::size_t places[] = {n, 0, n - 1, 7, 8, 15, 16, 17, n - 16, n - 9, rng() % (n + 1)};
                for (const std::size_t at : places) {
                    std::size_t second = n;
                    if (at < n) {
                        s[at] = stops[rng() % std::size(stops)];
                        if (at + 1 < n && rng() % 2 == 0) {
                            second = at + 1 + rng() % (n - at - 1);
                            s[second] = stops[rng() % std::size(stops)];
                        }
                    }
                    for (std::size_t k = 0; k < std::size(kStops); ++k) {
                        ASSERT_EQ(form.searches[k](s, n), kReference[k](s, n))
                            << form.name << " stops " << kStops[k] << " align " << align << " length " << n << " at "
                            << at;
                    }
                    for (const std::size_t i : {at, second}) {
                        if (i < n) {
                            s[i] = 'x';
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
