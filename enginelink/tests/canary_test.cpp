// Every byte of the engine's records filled with a pattern, only the documented inputs
// set, then statsum and strongprep (with broadfix) run as the engine runs them: only the
// members they write change, and only for the lines, layers and rows in use.

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records_fixture.hpp"

namespace {


constexpr int kLayersInUse = 5;
constexpr int kLinesInUse = 4;
constexpr int kRows[] = {1, 6, 20, 26};

// Offset of a member's element within the snapshot (records in the order of snapshot()).
std::size_t at(const void* element) {
  const struct {
    const void* base;
    std::size_t size;
  } records[] = {{&atmos, sizeof atmos}, {&strong, sizeof strong}, {&linex, sizeof linex},
                 {&mol, sizeof mol},     {&iso, sizeof iso},       {&dummy, sizeof dummy}};
  std::size_t offset = 0;
  for (const auto& r : records) {
    const auto* b = static_cast<const char*>(r.base);
    const auto* e = static_cast<const char*>(element);
    if (e >= b && e < b + r.size) return offset + static_cast<std::size_t>(e - b);
    offset += r.size;
  }
  ADD_FAILURE() << "element outside the records";
  return 0;
}

void set_inputs() {
  const int n = kLayersInUse;
  atmos.nlayer = n;
  atmos.jref = 3;
  atmos.iprint = 2;
  atmos.ispec = 1;
  for (int j = 0; j < n; ++j) {
    atmos.t[j] = 4000.0 + 500.0 * j;
    atmos.ne[j] = 1.0e12 * (j + 1);
    atmos.nh[j] = 1.0e16 * (j + 1);
    atmos.vturb[j] = 2.0e5;
    atmos.nvdw[j] = 0.9e16 * (j + 1);
  }
  atmos.abnum[1] = 0.085;
  atmos.abnum[19] = 2.0e-6;
  atmos.abnum[25] = 3.0e-5;

  // Fe I (default damping), Ca II 8542 (recipe), Fe II (an isotope entry), CH.
  const double code[] = {26.0, enginelink::kCaII, 26.1, 106.0};
  const double ionst[] = {1.0, 2.0, 2.0, 1.0};
  const double wave[] = {5232.94, 8542.09, 5197.58, 4300.0};
  const double amass[] = {55.845, 40.078, 55.845, 13.019};
  strong.nstrong = kLinesInUse;
  for (int i = 0; i < kLinesInUse; ++i) {
    strong.gf[i] = 0.03;
    strong.wave[i] = wave[i];
    strong.code[i] = code[i];
    strong.ep[0][i] = 0.5 + i;
    strong.ep[1][i] = 3.0 + i;
    strong.ip[0][i] = i == 3 ? 3.47 : 7.9;
    strong.ip[1][i] = i == 3 ? 0.929 : 16.2;
    strong.ip[2][i] = 30.7;
    strong.amass[i] = amass[i];
    strong.ionst[i] = ionst[i];
    strong.c6[i] = 3.0e-32;
    linex.linetab[atmos.jref - 1][i] = 0.1 * (i + 1);
  }
  mol.nmolat = 2;
  mol.molat[0] = 1;
  mol.molat[1] = 6;
  for (int j = 0; j < n; ++j) {
    mol.molden[j][0] = 1.0e16;
    mol.molden[j][1] = 1.0e10;
  }
  iso.niso = 1;
  iso.iset = 1;
  iso.isocode[0] = 26.1;
  iso.isorat[0][0] = 2.0;
}

using Canary = enginetest::LinkedRoutines;

TEST_F(Canary, OnlyTheDocumentedMembersChangeAndOnlyWhereInUse) {
  set_inputs();
  const auto before = enginetest::snapshot();
  for (int row : kRows) {
    const double atom = row;
    EXPECT_EQ(statsum(atom, row), 0.0);
  }
  strongprep();
  const auto after = enginetest::snapshot();
  ASSERT_EQ(after.size(), before.size());

  // The doubles the routines may write, each of which they must have written.
  std::set<std::size_t> written;
  for (int row : kRows)
    for (int s = 1; s <= 4; ++s)
      for (int j = 1; j <= kLayersInUse; ++j) written.insert(at(&linex.upart(row, s, j)));
  for (int i = 1; i <= kLinesInUse; ++i) {
    written.insert(at(&linex.lineref(i)));
    for (int j = 1; j <= kLayersInUse; ++j) {
      written.insert(at(&strong.vdop(i, j)));
      written.insert(at(&strong.kappa0(i, j)));
      written.insert(at(&strong.adamp(i, j)));
    }
  }
  for (int j = 1; j <= kLayersInUse; ++j) written.insert(at(&dummy.absden(j)));

  std::vector<bool> may_change(after.size(), false);
  for (std::size_t offset : written) {
    EXPECT_NE(std::memcmp(&after[offset], &before[offset], sizeof(double)), 0) << "not written: byte " << offset;
    for (std::size_t b = offset; b < offset + sizeof(double); ++b) may_change[b] = true;
  }
  std::size_t changed_elsewhere = 0;
  for (std::size_t b = 0; b < after.size(); ++b)
    if (after[b] != before[b] && !may_change[b] && ++changed_elsewhere <= 5) ADD_FAILURE() << "byte " << b << " changed";
  EXPECT_EQ(changed_elsewhere, 0u);
  // Default damping tables of lines 1, 3 and 4, the recipe table of line 2.
  EXPECT_EQ(progtest::lines_of(printed()).size(), 4u * (2 + 2 + kLayersInUse));
}

}  // namespace
