// Resolution runs once per line of lists with millions of lines: it must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ZarnLenient.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace {
// Counts the calls to the global operator new replaced below, which plain array new reaches too by
// default. The tests only compare two readings, so whatever was allocated before the first reading
// doesn't matter.
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that new and delete are replaced together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc(0) may return null, which would be taken here for a failed allocation, so a request
    // for zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
// Sized deallocation calls this form. It has to end in free like the one above, because the memory
// came from malloc.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(ResolveAllocations, NoHeapAllocationPerLine)
{
    TZarnTreeArrayString dict;
    dict.AddString("090123", "carrier");
    dict.AddString("0701", "phs");
    // The 100,000-digit line is far too long for a string's internal buffer, so even a single copy
    // of it would show up in the count.
    const std::string lines[] = {"090-1234-5678",
                                 "\x82\x4f\x82\x58\x82\x4f\x82\x50\x82\x51\x82\x52\x82\x53",
                                 "09012",
                                 "0312345678",
                                 "",
                                 "   ",
                                 std::string(100000, '9'),
                                 "07019"};
    // Read only after the dictionary and the lines are built, since building them allocates.
    const long before = g_allocations.load();
    std::size_t total = 0;
    for (int round = 0; round < 100; ++round) {
        for (const auto& line : lines) {
            total += zarn::ResolveCarrier(dict, line).size();
        }
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    // Shows that some lines did resolve; a lookup that gave up at once would also allocate
    // nothing.
    EXPECT_GT(total, 0u);
}

TEST(ResolveAllocations, NoHeapAllocationPerLineWhenReadingLeniently)
{
    TZarnTreeArrayString dict;
    dict.AddString("090123", "carrier");
    std::string junkFirst(100000, 'x');
    junkFirst += "090-1234-5678";
    const std::string lines[] = {zarn::ToCp932("+81 (0)90－1234－5678（携帯）"),
                                 zarn::ToCp932("tel:０９０.1234.5678"),
                                 "010-81-90-1234-5678",
                                 "+",
                                 "+81",
                                 "",
                                 junkFirst,
                                 std::string(100000, '9')};
    const long before = g_allocations.load();
    std::size_t total = 0;
    for (int round = 0; round < 100; ++round) {
        for (const auto& line : lines) {
            total += zarn::ResolveLine(dict, line, zarn::Reading::Lenient).size();
        }
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(total, 0u);
}

}  // namespace
