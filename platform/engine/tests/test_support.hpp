#pragma once

// Helpers for the engine's tests and benchmark: model and line files in the formats the
// toolkit writes, scratch directories, and running the ewfind command.

#include <string>
#include <vector>

#include "lte_model_file.hpp"

namespace enginetest {

// Path of a file under tests/fixtures/.
std::string fixture(const std::string& name);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);

// The depth records (columns 1-44 of Kurucz grid lines) of a fixture.
std::vector<std::string> depth_records(const std::string& fixture_name);

// A model file as the toolkit's model builder writes it: KURTYPE, title, count record,
// 5000.0, the depth records, microturbulence (F13.2), NATOMS with [M/H] (F5.2 in columns
// 26-30), the atom record when atom > 0, NMOL. count < 0 writes the true count.
struct ModelRecipe {
  std::string depth_fixture = "ap00_t4250_g1.5.depth";
  double microturbulence = 2.0;
  double metallicity = 0.0;
  int atom = 0;
  double abundance = 0.0;
  int count = -1;
};
std::string model_text(const ModelRecipe& recipe);
std::string model_text(const ModelRecipe& recipe, const std::vector<std::string>& depth);

// The same model read into memory by the engine's own reader.
lte::Atmosphere atmosphere(const ModelRecipe& recipe);

// An engine line file: heading and a line record in the toolkit's layout
// (A5,F10.3,F10.1,F10.3,10X,F10.3,20X,F5.1).
std::string input_text(const std::string& id, double wavelength, double species, double excitation, double loggf,
                       double ew = 20.0);

// A fresh directory under the system's temporary directory, removed with its content.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string standard_error;
};

// Runs an executable without arguments in dir, standard input from /dev/null, and waits.
RunResult run_in(const std::string& executable, const std::string& dir);

// The numbers that a free-format read of columns first..last of a record yields
// (blanks and commas separate).
std::vector<double> free_format_numbers(const std::string& record, int first, int last);

std::vector<std::string> lines_of(const std::string& text);

}  // namespace enginetest
