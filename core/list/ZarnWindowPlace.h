// Where a window opens and at what size: under the mouse pointer, yet wholly on the screen the pointer is
// on, at the size it had when it was last closed. Both
// windows place themselves with it, each from its own system's pointer and work area, in the system's
// coordinates (Qt's device-independent pixels, Win32's physical ones).
#pragma once

namespace zarn {

struct PlacePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PlacePoint&, const PlacePoint&) = default;
};

// A rectangle by its top-left corner and size: a window's frame or a screen's work area (the screen
// without its task bars and panels).
struct PlaceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The top-left corner of the frame: 35 pixels left of and 15 above the pointer where the whole frame
// then lies in the work area; otherwise moved just as far as it takes to lie in it. A frame wider or
// taller than the area starts at the area's left or top edge, so its title bar and close button stay
// reachable.
PlacePoint PlaceUnderPointer(PlacePoint pointer, int frameWidth, int frameHeight, const PlaceRect& workArea);

struct PlaceSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PlaceSize&, const PlaceSize&) = default;
};

// The size a window opens at: the size it was closed at (saved; each window remembers it in its own
// settings), or fallback where nothing usable was saved (a side of 0 or less); never smaller than
// minimum, nor larger than the work area where that is larger than the minimum.
PlaceSize OpeningSize(PlaceSize saved, PlaceSize fallback, PlaceSize minimum, const PlaceRect& workArea);

}  // namespace zarn
