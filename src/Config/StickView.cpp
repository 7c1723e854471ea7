#include "Config/StickView.h"

#include <algorithm>

namespace {

constexpr LONG MarkRadius = 3;

void fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color)
{
    const RECT rect{left, top, right, bottom};
    FillRect(dc, &rect, GetSysColorBrush(color));
}

// A disc as rows of pixels: no more than the system's brushes needs drawing.
void disc(HDC dc, LONG x, LONG y, LONG radius, int color)
{
    for (LONG dy = -radius; dy <= radius; ++dy) {
        LONG half = 0;
        while ((half + 1) * (half + 1) + dy * dy <= radius * radius)
            ++half;
        fill(dc, x - half, y + dy, x + half + 1, y + dy + 1, color);
    }
}

// A stick byte's place across `from` to `to`, 0x80 at the middle.
LONG placeOf(unsigned char value, LONG from, LONG to) { return from + (to - from) * value / 255; }

}  // namespace

namespace StickView {

// The square is the largest the control holds, at its top left: dialog
// units need not be as high as they are wide.
void draw(HDC dc, const RECT& area, unsigned deadZone, StickResponse::Stick reported, StickResponse::Stick answered)
{
    const LONG side = std::min(area.right - area.left, area.bottom - area.top);
    const RECT square{area.left, area.top, area.left + side, area.top + side};
    FillRect(dc, &square, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &square, GetSysColorBrush(COLOR_WINDOWTEXT));
    // The marks stay inside the frame.
    const LONG left = square.left + 1 + MarkRadius;
    const LONG top = square.top + 1 + MarkRadius;
    const LONG right = square.right - 2 - MarkRadius;
    const LONG bottom = square.bottom - 2 - MarkRadius;
    const LONG x = placeOf(0x80, left, right);
    const LONG y = placeOf(0x80, top, bottom);
    disc(dc, x, y, std::min(right - left, bottom - top) / 2 * LONG(std::min(deadZone, 100u)) / 100, COLOR_BTNFACE);
    fill(dc, left, y, right + 1, y + 1, COLOR_BTNSHADOW);
    fill(dc, x, top, x + 1, bottom + 1, COLOR_BTNSHADOW);
    disc(dc, placeOf(reported.x, left, right), placeOf(reported.y, top, bottom), MarkRadius, COLOR_GRAYTEXT);
    disc(dc, placeOf(answered.x, left, right), placeOf(answered.y, top, bottom), MarkRadius, COLOR_HIGHLIGHT);
}

}  // namespace StickView
