#pragma once

// The engine line file "INPUT": a heading and one line record.

#include <string>
#include <vector>

#include "lte_atomic_data.hpp"

namespace lte {

struct Line {
  std::string id;          // columns 1-5 of the line record, trailing blanks removed
  double wavelength = 0;   // A
  double species = 0;      // atomic number + (ionisation stage - 1) / 10
  double excitation = 0;   // lower-level excitation potential, eV
  double loggf = 0;
  double damping = 0;      // van der Waals damping number, 0 when absent (lte_damping.hpp)
  int element = 0;         // atomic number (integer part of the species code)
  int stage = 0;           // 1 neutral, 2 singly ionised, 3 doubly ionised
};

// Reads the line record (record 2): identifier in columns 1-5, then in free format from
// column 6 to column 80 the wavelength, species code, excitation potential and log gf, the
// observed equivalent width (which the engine does not need) and, optionally, the van der
// Waals damping number (lte_damping.hpp), 0 when absent; the drivers read only the first
// five numbers. Reading stops at the first word that is not a number. The sixth field is
// read by the record I/O layer's free-format rules: one that is NaN or infinite (or beyond
// the range of a double) is read as such (check_line refuses it). Throws InputError when
// the record is missing or does not hold the first four numbers, or when the sixth field
// begins as a number but is none ("2O7.253", "0x1p3").
Line parse_line(const std::vector<std::string>& records, const std::string& name);

Line read_line_file(const std::string& path);

// Checks that the engine can compute the line: an atom (species code below 100) of a known
// element whose named stage has atomic data, an excitation potential below that stage's
// ionisation energy, a wavelength within the range of the continuous opacities, a finite
// damping number whose Anstee-Barklem-O'Mara form (lte_damping.hpp) gives a cross-section
// of at most kAboMaxCrossSection. Sets element and stage. Throws InputError otherwise.
void check_line(Line& line, const AtomicData& data, const std::string& name);

// The toolkit's nearest integer: halves away from zero.
int nearest(double x);

}  // namespace lte
