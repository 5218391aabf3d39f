// Byte positions of the plot records, with Fortran's column-major rule P + 8 ((i-1) + M (j-1)).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "lte_plot_blocks.hpp"

namespace {

std::ptrdiff_t offset(const void* member, const void* block) {
  return static_cast<const char*>(member) - static_cast<const char*>(block);
}

TEST(PlotBlocks, ElementPositions) {
  using namespace lte::blocks;
  EXPECT_EQ(sizeof(pstuff), 424289u);
  EXPECT_EQ(sizeof(syndat), 1800000u);
  EXPECT_EQ(sizeof(chars), 1007u);
  EXPECT_EQ(sizeof(newfact), 4412u);
  EXPECT_EQ(offset(&pstuff.xobs(1), &pstuff), 24216);
  EXPECT_EQ(offset(&pstuff.yobs(25000), &pstuff), 224216 + 8 * 24999);
  EXPECT_EQ(offset(&pstuff.device[39] + 1, &pstuff), 424289);
  // syndat.ysyn(3, 2): 0 + 8 ((3-1) + 25000 (2-1)); syndat.ysyn(25000, 5) ends where xsyn starts.
  EXPECT_EQ(offset(&syndat.ysyn(3, 2), &syndat), 200016);
  EXPECT_EQ(offset(&syndat.ysyn(25000, 5) + 1, &syndat), 1000000);
  EXPECT_EQ(offset(&syndat.xsyn(2), &syndat), 1000008);
  EXPECT_EQ(offset(&syndat.resid(25000) + 1, &syndat), 1400000);
  // legend(3) starts at 600 + 80 (3-1).
  EXPECT_EQ(offset(legend(3), &chars), 760);
  EXPECT_EQ(offset(&chars.plabel, &chars), 160);
  // Real members are aligned for references to them.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&pstuff.xmajor) % 8, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&pstuff.xobs(1)) % 8, 0u);
}

}  // namespace
