// Where the windows open, and how they write counts: the parts of their looks decided without a widget.
#include <gtest/gtest.h>

#include "ZarnTally.h"
#include "ZarnWindowPlace.h"

namespace {

struct PlaceCase {
    const char* what;
    zarn::PlacePoint pointer;
    int width;
    int height;
    zarn::PlaceRect area;
    zarn::PlacePoint expected;
};

// A 1280x1024 screen with a 30-pixel panel at its bottom, and one right of it from 1280 on.
constexpr zarn::PlaceRect kLeftScreen{0, 0, 1280, 994};
constexpr zarn::PlaceRect kRightScreen{1280, 0, 1920, 1080};

const PlaceCase kPlaces[] = {
    {"middle: 35 left of and 15 above the pointer", {600, 400}, 688, 330, kLeftScreen, {565, 385}},
    {"top-left corner: pulled onto the screen", {5, 3}, 688, 330, kLeftScreen, {0, 0}},
    {"bottom-right corner: above the panel", {1279, 1023}, 688, 330, kLeftScreen, {592, 664}},
    {"on the bottom panel", {400, 1010}, 688, 330, kLeftScreen, {365, 664}},
    {"near the right edge only", {1200, 100}, 688, 330, kLeftScreen, {592, 85}},
    {"second screen, its own edges", {1290, 1070}, 688, 330, kRightScreen, {1280, 750}},
    {"frame larger than the screen (scale 2): top-left edge", {320, 256}, 1376, 660, {0, 0, 640, 497}, {0, 0}},
    {"scale 2, middle: fits as far as it can", {320, 256}, 688, 330, {0, 0, 640, 497}, {0, 167}},
};

TEST(WindowPlace, StaysOnTheScreenUnderThePointer)
{
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zarn::PlaceUnderPointer(c.pointer, c.width, c.height, c.area), c.expected);
    }
}

// The size of the last close, within the minimum and the work area; the default when none was kept.
TEST(WindowPlace, OpensAtTheSizeItWasClosedAt)
{
    struct Case {
        const char* what;
        zarn::PlaceSize saved;
        zarn::PlaceSize expected;
    };
    constexpr zarn::PlaceSize kDefault{672, 292};
    constexpr zarn::PlaceSize kMinimum{282, 246};
    const Case cases[] = {
        {"nothing kept: the default", {0, 0}, kDefault},    {"half kept: the default", {900, 0}, kDefault},
        {"negative: the default", {-5, 400}, kDefault},     {"kept", {900, 600}, {900, 600}},
        {"smaller than the minimum", {100, 100}, kMinimum}, {"larger than the screen", {3000, 2000}, {1280, 994}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zarn::OpeningSize(c.saved, kDefault, kMinimum, kLeftScreen), c.expected);
    }
    // A screen smaller than the minimum: the minimum all the same (the window cannot be smaller).
    EXPECT_EQ(zarn::OpeningSize({900, 600}, kDefault, kMinimum, {0, 0, 200, 200}), kMinimum);
}

TEST(GroupedCount, PutsACommaBetweenGroupsOfThreeDigits)
{
    EXPECT_EQ(zarn::GroupedCount(0), "0");
    EXPECT_EQ(zarn::GroupedCount(999), "999");
    EXPECT_EQ(zarn::GroupedCount(1000), "1,000");
    EXPECT_EQ(zarn::GroupedCount(487327), "487,327");
    EXPECT_EQ(zarn::GroupedCount(18446744073709551615u), "18,446,744,073,709,551,615");
}

}  // namespace
