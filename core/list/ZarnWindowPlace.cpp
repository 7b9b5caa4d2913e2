#include "ZarnWindowPlace.h"

#include <algorithm>

namespace zarn {
namespace {

// The start of a span of length size near wanted, within [areaStart, areaStart + areaSize): the far
// edge is pulled in first, then the near one, so a span too long for the area starts at its edge.
int Clamp(int wanted, int size, int areaStart, int areaSize)
{
    return std::max(areaStart, std::min(wanted, areaStart + areaSize - size));
}

}  // namespace

PlacePoint PlaceUnderPointer(PlacePoint pointer, int frameWidth, int frameHeight, const PlaceRect& workArea)
{
    return {Clamp(pointer.x - 35, frameWidth, workArea.left, workArea.width),
            Clamp(pointer.y - 15, frameHeight, workArea.top, workArea.height)};
}

PlaceSize OpeningSize(PlaceSize saved, PlaceSize fallback, PlaceSize minimum, const PlaceRect& workArea)
{
    const PlaceSize wanted = saved.width > 0 && saved.height > 0 ? saved : fallback;
    const auto side = [](int want, int least, int room) { return std::max(least, std::min(want, room)); };
    return {side(wanted.width, minimum.width, workArea.width), side(wanted.height, minimum.height, workArea.height)};
}

}  // namespace zarn
