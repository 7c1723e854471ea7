// A stick drawn in its square, as the tuning dialog shows it live: the dead
// zone as a disc around the centre, where the input source has the stick
// (grey) and where the game reads it after the tuning (the highlight).
#pragma once

#include "Tuning/StickResponse.h"
#include "platform.h"

namespace StickView {

// `area` is the control's client rectangle; `deadZone` in percent of the
// stick's travel.
void draw(HDC dc, const RECT& area, unsigned deadZone, StickResponse::Stick reported, StickResponse::Stick answered);

}  // namespace StickView
