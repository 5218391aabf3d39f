/*
 * Puts the engine's shared records into a known state for tests of the linked routines and
 * collects what those routines print. A fixture function runs after SetUp and writes only the
 * inputs it names, so the other fields keep the fill pattern, apart from the print unit. Two
 * snapshots taken around a call can be compared byte for byte to find what it changed.
 */
#include "records_fixture.hpp"

#include <cmath>
#include <cstring>

#include "common/runend.hpp"

namespace enginetest {

namespace {

struct Record {
  void* data;
  std::size_t size;
};

// Both snapshot and fill_records walk this list, so a record missing from it would be neither
// filled nor compared.
const Record kRecords[] = {
    {&atmos, sizeof atmos}, {&strong, sizeof strong}, {&linex, sizeof linex}, {&mol, sizeof mol},
    {&iso, sizeof iso},     {&dummy, sizeof dummy},
};

}  // namespace

std::vector<unsigned char> snapshot() {
  std::vector<unsigned char> bytes;
  for (const Record& r : kRecords) {
    const auto* p = static_cast<const unsigned char*>(r.data);
    bytes.insert(bytes.end(), p, p + r.size);
  }
  return bytes;
}

void fill_records(unsigned char byte) {
  for (const Record& r : kRecords) std::memset(r.data, byte, r.size);
}

void LinkedRoutines::SetUp() {
  // Throwing from the hook unwinds the stack to ended_run, so the test process outlives the end of
  // a run.
  rio::set_end_hook([](int status) { throw RunEnded{status}; });
  // The fill has to come before iunit is set, because it overwrites the whole of atmos.
  fill_records(0xA5);
  rio::open(kPrintUnit, "print");
  atmos.iunit = kPrintUnit;
}

void LinkedRoutines::TearDown() {
  rio::close(kPrintUnit);
  rio::set_end_hook({});
}

std::string LinkedRoutines::printed() {
  // Closed first so that the file is complete when read. The relative name depends on the test
  // running inside its scratch directory.
  rio::close(kPrintUnit);
  return progtest::slurp("print");
}

void iron_line_fixture() {
  const double t[] = {4000.0, 6000.0, 20000.0};
  const double ne[] = {1.0e12, 1.0e14, 1.0e15};
  const double nh[] = {1.0e16, 1.0e17, 2.0e17};
  const double vturb[] = {1.5e5, 2.0e5, 2.5e5};
  const double nvdw[] = {9.0e15, 8.0e16, 5.0e16};
  const double u[4][3] = {{24.6, 31.7, 60.0}, {38.0, 49.0, 90.0}, {25.0, 28.0, 40.0}, {18.0, 19.0, 22.0}};
  atmos.nlayer = 3;
  for (int j = 1; j <= 3; ++j) {
    atmos.t(j) = t[j - 1];
    atmos.ne(j) = ne[j - 1];
    atmos.nh(j) = nh[j - 1];
    atmos.vturb(j) = vturb[j - 1];
    atmos.nvdw(j) = nvdw[j - 1];
    for (int s = 1; s <= 4; ++s) linex.upart(26, s, j) = u[s - 1][j - 1];
  }
  atmos.abnum[1] = 0.085;
  // The plain array counts from 0, so element 26 is at index 25, while upart above takes 26
  // itself.
  atmos.abnum[25] = 3.0e-5;
  atmos.iprint = 1;
  atmos.jref = 2;
  atmos.ispec = 1;
  strong.nstrong = 1;
  strong.gf[0] = 0.03;
  strong.wave[0] = 5232.94;
  strong.code[0] = 26.0;
  strong.ep[0][0] = 2.94;
  strong.ep[1][0] = 5.309;
  strong.ip[0][0] = 7.9024;
  strong.ip[1][0] = 16.1878;
  strong.ip[2][0] = 30.652;
  strong.amass[0] = 55.845;
  strong.ionst[0] = 1.0;
  strong.c6[0] = 3.0e-32;
  linex.linetab[1][0] = 0.123;
  mol.nmolat = 0;
  iso.niso = 0;
  iso.iset = 1;
}

void copy_line(int i, double code, double ionst) {
  strong.gf(i) = strong.gf[0];
  strong.wave(i) = strong.wave[0];
  strong.code(i) = code;
  for (int k = 0; k < 2; ++k) strong.ep[k][i - 1] = strong.ep[k][0];
  for (int k = 0; k < 3; ++k) strong.ip[k][i - 1] = strong.ip[k][0];
  strong.amass(i) = strong.amass[0];
  strong.ionst(i) = ionst;
  strong.c6(i) = strong.c6[0];
  // Needs iron_line_fixture to have run: until then jref holds the fill pattern and would index
  // far outside linetab.
  linex.linetab[atmos.jref - 1][i - 1] = linex.linetab[atmos.jref - 1][0];
}

void recipe_fixture(double wave, double code, double amass, double c6) {
  const double t[] = {4500.0, 5800.0};
  const double ne[] = {1.0e13, 5.0e14};
  const double nh[] = {5.0e16, 1.0e17};
  const double vdop[] = {2.0e5, 2.5e5};
  atmos.nlayer = 2;
  for (int j = 1; j <= 2; ++j) {
    atmos.t(j) = t[j - 1];
    atmos.ne(j) = ne[j - 1];
    atmos.nh(j) = nh[j - 1];
    strong.vdop(1, j) = vdop[j - 1];
  }
  atmos.abnum[1] = 0.085;
  strong.wave[0] = wave;
  strong.code[0] = code;
  strong.amass[0] = amass;
  strong.c6[0] = c6;
}

// The expected value is the divisor, so it must not be zero.
double relative(double value, double expected) { return std::fabs(value - expected) / std::fabs(expected); }

}  // namespace enginetest
