#pragma once

// What a plotting device wrote, read back for tests: the pixels of a PNG file and the
// text of an SVG file.

#include <cstdint>
#include <string>
#include <vector>

namespace picture {

struct Image {
  bool valid = false;  // a PNG file that decodes
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes per pixel

  // Ink: a pixel that is not the white page (any channel below 200).
  bool ink(int x, int y) const;
  bool red(int x, int y) const;  // strongly red
  // Pixels of ink in the rectangle of pixels x0 <= x < x1, y0 <= y < y1 (clipped).
  int ink_count(int x0, int x1, int y0, int y1) const;
};

Image read_png(const std::string& path);

// Pixel column and row of a point of the page given in fractions of the page from its
// left and bottom edges.
int page_column(const Image& image, double fraction);
int page_row(const Image& image, double fraction);

struct Svg {
  bool valid = false;  // an svg element that is closed
  std::string text;
  int count(const std::string& needle) const;
};

Svg read_svg(const std::string& path);

}  // namespace picture
