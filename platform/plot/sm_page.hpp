#pragma once

// Geometry of the plotting library's page: its size, and the plotting area whose
// rectangles sm_window chooses, in fractions of the page from its left and bottom edges.

namespace smplot {

// Points (1/72 inch) for SVG and PDF, pixels for the screen; a PNG page has kPngScale
// pixels per point (144 per inch), so that printed at the page's width or smaller it
// shows no pixels. Taller than wide would waste a screen; the height is what the
// captions stacked at 4 % steps of a half-page panel need for text of the size below.
inline constexpr int kPageWidth = 900;
inline constexpr int kPageHeight = 800;
inline constexpr int kPngScale = 2;

// Room on the left and at the bottom for numbers and axis labels.
inline constexpr double kAreaLeft = 0.105;
inline constexpr double kAreaRight = 0.96;
inline constexpr double kAreaBottom = 0.075;
inline constexpr double kAreaTop = 0.97;

}  // namespace smplot
