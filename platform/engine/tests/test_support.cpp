/*
 * Builds the text of model and line inputs, runs the engine on them and reads back what it wrote.
 * A recipe and the depth records of a fixture become a fixed-column model, which is either parsed
 * in process or written by a test into a scratch directory. There an executable can be run as a
 * child process with its exit status and standard error captured. File helpers throw on failure,
 * so a missing fixture stops a test instead of yielding empty text.
 */
#include "test_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ENGINE_FIXTURE_DIR
#error "ENGINE_FIXTURE_DIR must name the fixture directory"
#endif

namespace enginetest {

// Plain concatenation: the configured directory has to end in a path separator.
std::string fixture(const std::string& name) { return std::string(ENGINE_FIXTURE_DIR) + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> depth_records(const std::string& fixture_name) {
  return lines_of(read_file(fixture(fixture_name)));
}

namespace {

std::string format(const char* pattern, double a) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a);
  return text;
}

}  // namespace

std::string model_text(const ModelRecipe& recipe, const std::vector<std::string>& depth) {
  std::string text = "KURTYPE\n";
  std::string title = "test model from " + recipe.depth_fixture;
  title.resize(80, ' ');
  text += title + "\n";
  char count[32];
  // A negative count means the true number of depth records; any other value is written as it
  // stands, so a test can make the header disagree with the table.
  std::snprintf(count, sizeof count, "%15d\n", recipe.count < 0 ? static_cast<int>(depth.size()) : recipe.count);
  text += count;
  text += "5000.0\n";
  for (const std::string& d : depth) text += d + "\n";
  text += format("%13.2f", recipe.microturbulence) + "\n";
  // The columns matter: the atom count lands in column 15 and the metallicity in columns 26-30, so
  // -1.5 is written there as "-1.50".
  text += std::string("NATOMS        ") + (recipe.atom > 0 ? "1" : "0") + "          " +
          format("%5.2f", recipe.metallicity) + "\n";
  if (recipe.atom > 0) {
    char atom[64];
    std::snprintf(atom, sizeof atom, "%10d     %10.4f\n", recipe.atom, recipe.abundance);
    text += atom;
  }
  text += "NMOL          0\n";
  return text;
}

std::string model_text(const ModelRecipe& recipe) { return model_text(recipe, depth_records(recipe.depth_fixture)); }

lte::Atmosphere atmosphere(const ModelRecipe& recipe) { return lte::parse_model(lines_of(model_text(recipe)), "MODEL"); }

std::string input_text(const std::string& id, double wavelength, double species, double excitation, double loggf,
                       double ew) {
  std::string heading = "test line list";
  heading.resize(80, ' ');
  char record[128];
  // The widths add up to an 80-column record: log gf fills columns 46-55 and the width 76-80, with
  // blanks in between. An id longer than five characters is cut so that later fields stay in
  // place.
  std::snprintf(record, sizeof record, "%-5.5s%10.3f%10.1f%10.3f%10s%10.3f%20s%5.1f", id.c_str(), wavelength, species,
                excitation, "", loggf, "", ew);
  return heading + "\n" + record + "\n";
}

ScratchDir::ScratchDir() {
  // mkdtemp replaces the X's in place, hence the mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

RunResult run_in(const std::string& executable, const std::string& dir) {
  const std::string err_path = dir + "/.stderr-capture";
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the test process.
    if (err < 0 || null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    ::execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  // A child killed by a signal gives -1; 127 also covers a failed setup or exec.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.standard_error = read_file(err_path);
  std::filesystem::remove(err_path);
  return result;
}

std::vector<double> free_format_numbers(const std::string& record, int first, int last) {
  // Columns are 1-based and inclusive: 11 to 20 becomes substr(10, 10). A record ending before the
  // first column gives no numbers.
  std::string field = record.size() >= static_cast<std::size_t>(first) ? record.substr(first - 1, last - first + 1) : "";
  for (char& ch : field)
    if (ch == ',') ch = ' ';
  std::istringstream in(field);
  std::vector<double> values;
  double v = 0.0;
  while (in >> v) values.push_back(v);
  return values;
}

}  // namespace enginetest
