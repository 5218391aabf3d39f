// The driver's shared blocks, and the view of them that the driver's
// routines work on. Each driver program defines its own blocks (box arrays
// of 40, or of 30 in the single-line build, and the star count as an
// integer in `ipars` or as a double in `rpars`) and hands the routines a
// view of them together with the build's counts and limits.
#pragma once

#include <string>

namespace driver {

template <int N>
struct rpars_block {
    double vavg[N];
    double colour[N];
    double teff[N];
    double logg[N];
    double micro[N];
    double feh;
    double radius[N];
    double fraction[N];
};

// The engine-linked build keeps the star count as a double after the box
// arrays of `rpars`.
template <int N>
struct rpars_linked_block : rpars_block<N> {
    double nstar[N];
};

template <int N>
struct ipars_block {
    int nstar[N];
};

struct ipars_linked_block {
    int nbox;
};

template <int N>
struct rline_block {
    double ew[N];
    double flux[N];
    double wt[N];
};

struct rlpars_block {
    double wave;
    double code;
    double ep;
    double gf;
    double ewobs;
};

struct clpars_block {
    std::string lineid = std::string(5, ' ');
};

// What differs between the builds.
struct Build {
    int boxes;            // boxes per iteration
    int iterations;       // iterations per line
    int value_record;     // record of "output." + n holding EW and flux
};

// The routines' access to a program's blocks; box n is element n - 1.
struct Blocks {
    double* vavg;
    double* colour;
    double* teff;
    double* logg;
    double* micro;
    double* feh;
    double* radius;
    double* fraction;
    int* nstar;            // star counts as integers, or
    double* nstar_real;    // as doubles (engine-linked build)
    double* ew;
    double* flux;
    double* wt;
    rlpars_block* line;    // nullptr in the single-line build
    clpars_block* id;
    int* nbox = nullptr;   // the box count read (engine-linked build)
};

template <int N>
Blocks view(rpars_block<N>& rp, ipars_block<N>& ip, rline_block<N>& rl, rlpars_block* line,
            clpars_block* id) {
    return Blocks{rp.vavg, rp.colour,   rp.teff, rp.logg, rp.micro, &rp.feh, rp.radius, rp.fraction,
                  ip.nstar, nullptr,    rl.ew,   rl.flux, rl.wt,    line,     id};
}

template <int N>
Blocks view(rpars_linked_block<N>& rp, ipars_linked_block& ip, rline_block<N>& rl, rlpars_block* line,
            clpars_block* id) {
    return Blocks{rp.vavg, rp.colour,  rp.teff, rp.logg, rp.micro, &rp.feh, rp.radius, rp.fraction,
                  nullptr, rp.nstar,   rl.ew,   rl.flux, rl.wt,    line,     id,       &ip.nbox};
}

}  // namespace driver
