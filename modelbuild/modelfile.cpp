// The engine model file "MODEL" and the terminal prompt for model
// parameters.
#include <string>
#include <vector>

#include "common/recio.hpp"
#include "modelbuild/atmobuild.hpp"

namespace atmobuild {

void setlif(const double& micro, const double& feh, const int& iatom, const double& abund,
            const std::string& title) {
    static const rio::Layout text("(A)"), a80("(A80)"), a44("(A44)");
    static const rio::Layout count("(I15)"), fixed5000("(6H5000.0)"), vt("(F13.2)");
    static const rio::Layout natoms0("(6HNATOMS,8X,1H0,10X,F5.2)");
    static const rio::Layout natoms1("(6HNATOMS,8X,1H1,10X,F5.2)");
    static const rio::Layout atom("(I10,5X,F10.4)"), nmol("(4HNMOL,10X,1H0)");
    rio::open(4, "model");
    // "model" and "MODEL" differ in case alone, so the working directory must be on a file system
    // that tells them apart.
    rio::open(7, "MODEL");
    rio::rewind(4);
    // The count record tells the engine how many depth records follow, so
    // the depth table is read before the header is written.
    static std::vector<std::string> depth;
    // The vector outlives the call and may hold more records from an earlier, longer table. The
    // count n, not depth.size(), therefore says how many belong to this model.
    std::size_t n = 0;
    std::string rec = rio::blanks(44);
    // A44 keeps the first 44 columns of each 80-column record; whatever follows them does not
    // reach the engine file.
    while (rio::read_eof(4, a44, rec)) {
        if (n == depth.size()) depth.push_back(rec);
        else depth[n] = rec;
        ++n;
    }
    rio::write(7, text, "KURTYPE");
    rio::write(7, a80, title);
    rio::write(7, count, static_cast<int>(n));
    rio::write(7, fixed5000);
    for (std::size_t k = 0; k < n; ++k) rio::write(7, a44, depth[k]);
    rio::write(7, vt, micro);
    // With iatom 0 the file announces no atoms, and abund is not used.
    if (iatom == 0) {
        rio::write(7, natoms0, feh);
    } else {
        rio::write(7, natoms1, feh);
        rio::write(7, atom, iatom, abund);
    }
    rio::write(7, nmol);
    rio::rewind(4);
    // The second argument deletes the depth table.
    rio::close(4, true);
}

void rdpars(double& teff, double& logg, double& feh, double& micro, std::string& title) {
    static const rio::Layout ask("(43h Enter Teff, Logg, [Fe/H], Microturbulence )");
    static const rio::Layout ask_title("(13h ENTER TITLE )"), a80("(A80)");
    rio::write(6, ask);
    rio::read_list(5, teff, logg, feh, micro);
    rio::write(6, ask_title);
    // The reset drops what the caller's string held and gives it the 80 columns that the A80
    // layout reads.
    title.assign(80, ' ');
    rio::read(5, a80, title);
}

}  // namespace atmobuild
