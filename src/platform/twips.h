#pragma once

#include <cmath>

namespace platform {

// Every position and size on a label is in twips.
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kTwipsPerMm = kTwipsPerInch / kMmPerInch;

// Drivers and PDF pages count in points, 72 an inch; the scheduler and the
// shop count in millimetres.
inline constexpr double kPointsPerInch = 72.0;
constexpr double mm_from_points(double points) { return points * (kMmPerInch / kPointsPerInch); }
// Multiplied before it is divided, as a page's whole points have always been
// counted: the other order can move the last bit, and a page by a point.
constexpr double points_from_mm(double mm) { return mm * kPointsPerInch / kMmPerInch; }

// The scheduler may give a head's resolution in dots a centimetre, and gives
// its media sizes in hundredths of a millimetre.
inline constexpr double kMmPerCm = 10.0;
constexpr double per_inch_from_per_cm(double per_cm) { return per_cm * kMmPerInch / kMmPerCm; }
inline constexpr double kHundredthsPerMm = 100.0;
constexpr double mm_from_hundredths(double hundredths) { return hundredths / kHundredthsPerMm; }

// A font's size in points for a height in pixels on a device of `dpi` dots an
// inch, multiplied first as the canvases have always sized their fonts.
constexpr double points_from_pixels(double pixels, double dpi) { return pixels * kPointsPerInch / dpi; }

// A page is named in whole millimetres at 56.7 twips a millimetre, not the
// exact 56.69...: the shop's offsets in user.dat and the paper numbers it chose
// from the paper list were made with this figure, and a page near a half
// millimetre (2693 twips is 47 mm, 2694 is 48) would otherwise change its name.
inline constexpr double kRoundedTwipsPerMm = 56.7;

// A 203-dpi head's twips per dot, 1440 / 203 to six places: the preview's
// boxes and the turned digits are sized by this figure over the printer's own,
// as the shop's labels were laid out with it.
inline constexpr double kTwipsPerDotAt203 = 7.093596;

// Window positions and sizes are given in twips, 15 to a screen pixel; so is
// the preview, which draws a label as the windows show it.
inline constexpr int kTwipsPerPixel = 15;
inline int px(int twips) {
    return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel)));
}

}  // namespace platform
