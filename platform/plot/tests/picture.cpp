/*
 * Decodes a PNG into RGB bytes or loads an SVG as text, then answers simple questions about the
 * result. Both readers report failure through valid, so callers check it first. page_column and
 * page_row turn page fractions into the pixel positions that ink, red and ink_count take.
 */
#include "picture.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace picture {

bool Image::ink(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  return p[0] < 200 || p[1] < 200 || p[2] < 200;
}

bool Image::red(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  return p[0] > 150 && p[1] < 100 && p[2] < 100;
}

int Image::ink_count(int x0, int x1, int y0, int y1) const {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) n += ink(x, y);
  return n;
}

Image read_png(const std::string& path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // On failure rgb keeps its size, but width and height stay 0, so ink and red return false
  // everywhere.
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return image;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.valid = true;
  return image;
}

int page_column(const Image& image, double fraction) { return static_cast<int>(std::lround(fraction * image.width)); }
// Rows run down while fractions run up: 0.25 of a height of 400 gives row 300, and 0 gives 400,
// one past the last row.
int page_row(const Image& image, double fraction) {
  return static_cast<int>(std::lround((1.0 - fraction) * image.height));
}

int Svg::count(const std::string& needle) const {
  int n = 0;
  // Advancing by one also counts overlapping matches: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

Svg read_svg(const std::string& path) {
  Svg svg;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  svg.text = all.str();
  // An unreadable file leaves the text empty, so neither tag is found.
  const std::size_t open = svg.text.find("<svg");
  const std::size_t close = svg.text.rfind("</svg>");
  svg.valid = open != std::string::npos && close != std::string::npos && open < close;
  return svg;
}

}  // namespace picture
