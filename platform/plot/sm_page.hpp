#pragma once

// Geometry of the plotting library's page: its size, and the plotting area whose
// rectangles sm_window chooses, in fractions of the page from its left and bottom edges.

namespace smplot {

// Pixels for PNG and the screen, points for SVG and PDF.
inline constexpr int kPageWidth = 900;
inline constexpr int kPageHeight = 700;

// Room on the left and at the bottom for numbers and axis labels.
inline constexpr double kAreaLeft = 0.12;
inline constexpr double kAreaRight = 0.96;
inline constexpr double kAreaBottom = 0.10;
inline constexpr double kAreaTop = 0.95;

}  // namespace smplot
