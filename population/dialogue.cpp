// The selection dialogue of the isochrone programs, the choice of the
// isochrone table and the output file.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/recio.hpp"
#include "common/runend.hpp"
#include "population/isochrone.hpp"

namespace population {

namespace {

struct Metallicity {
    double z;
    const char* code;
};
// Compared for exact equality: each value is the double nearest to its
// decimal, so every spelling of the same number ("4e-3", "0.0040") matches.
constexpr std::array<Metallicity, 8> kMetallicities{{{0.0001, "0001"},
                                                     {0.0004, "0004"},
                                                     {0.001, "0010"},
                                                     {0.004, "0040"},
                                                     {0.008, "0080"},
                                                     {0.019, "0190"},
                                                     {0.03, "0300"},
                                                     {0.04, "0400"}}};
// The decimals themselves, not sums of 0.05 steps.
constexpr std::array<double, 26> kAges{9.00,  9.05,  9.10,  9.15,  9.20,  9.25,  9.30,  9.35,  9.40,
                                       9.45,  9.50,  9.55,  9.60,  9.65,  9.70,  9.75,  9.80,  9.85,
                                       9.90,  9.95,  10.00, 10.05, 10.10, 10.15, 10.20, 10.25};
// Below it the file name keeps all four characters of the Z code; the
// single-precision 0.00099 widened.
constexpr double kFourDigitZ = 0.0009899999713525176;
constexpr std::size_t kNameLength = 50;
// The answer is read whole so that a name longer than the 50 characters
// kept is seen and refused instead of being cut into another name.
constexpr std::size_t kAnswerLength = 4096;

[[noreturn]] void refuse(std::string_view message) {
    rio::write_list(6, message);
    rio::error_stop();
}

// Whether two names reach one file: by device and inode when both exist,
// else by their paths with every existing part resolved.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && pa == pb;
}

}  // namespace

void get_isochrone_params(double& age, double& z, int& flag) {
    static const rio::Layout two_texts("(a,a)");
    rio::write_list(6, "Enter log_10 age (9.0 to 10.25 in steps of 0.05)");
    rio::read_list(5, age);
    rio::write(6, two_texts, "Enter metallicity(0.0001, 0.0004, 0.001, 0.004, 0.008,", " 0.019, 0.03, 0.04):");
    rio::read_list(5, z);
    rio::write_list(6, "Alpha rich models?");
    std::string answer = rio::blanks(1);
    rio::read_list(5, answer);
    flag = (answer == "y" || answer == "Y") ? 1 : 0;
}

std::string isochrone_file_name(const Build& build, double age, double z, int flag) {
    std::size_t zi = 0;
    while (zi < kMetallicities.size() && kMetallicities[zi].z != z) ++zi;
    if (zi == kMetallicities.size()) refuse("Error: metallicity not included");
    std::size_t ai = 0;
    while (ai < kAges.size() && kAges[ai] != age) ++ai;
    if (ai == kAges.size()) refuse("Error: Age not included");

    const std::string_view code = kMetallicities[zi].code;
    std::string name = "z";
    name += code.substr(0, z < kFourDigitZ ? 4 : 3);
    // log age - 9 with two decimals, from the table index: 0.00, 0.05, ..., 1.25
    const int hundredths = 5 * static_cast<int>(ai);
    name += "_lgage";
    name += static_cast<char>('0' + hundredths / 100);
    name += '.';
    name += static_cast<char>('0' + hundredths % 100 / 10);
    name += static_cast<char>('0' + hundredths % 10);

    if (flag == 1) {
        if (build.alpha_directory == nullptr) refuse("Sorry, now alpha rich models available");
        return build.alpha_directory + name + build.alpha_suffix;
    }
    return build.directory + name + ".dat";
}

void open_isochrone_file(const Build& build, const double& age, const double& z, const int& flag) {
    static const rio::Layout a113("(a113)");
    const std::string name = isochrone_file_name(build, age, z, flag);
    rio::open(7, name, rio::Status::old);
    std::string heading = rio::blanks(113);
    rio::read(7, a113, heading);
}

void open_output_file() {
    static const rio::Layout a("(a)");
    rio::write_list(6, "Enter output file name");
    std::string answer = rio::blanks(kAnswerLength);
    rio::read(5, a, answer);
    const std::string name(rio::trim_right(answer));
    if (name.empty()) refuse("Error: output file name is empty");
    if (name.size() > kNameLength) refuse("Error: output file name longer than 50 characters");
    // The diagnostic tables go to "fort.9" on unit 9, the isochrone table
    // is open on unit 7 and the answers may come from a file: none of them
    // may become the output as well.
    if (same_file(name, "fort.9")) refuse("Error: output file cannot be fort.9");
    if (same_file(name, rio::unit_file_name(7))) refuse("Error: output file is the isochrone table");
    if (rio::connected_unit(name) == 5) refuse("Error: output file is standard input");
    rio::open(8, name, rio::Status::replace);
    rio::write_list(8, "   Mv     (B-V)  Teff    Logg   Mic      R       N           Vbin     Vsum");
}

}  // namespace population
