// The run of `isolight` and `boxsplit`: an isochrone weighted by the
// initial mass function, its total V flux, the diagnostic tables on
// "fort.9", and the flux list or the box table.
#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "population/isochrone.hpp"

namespace population {

namespace {
const rio::Layout kIsolightPoint("(17X,F8.3,8X,6F8.4)");
const rio::Layout kBoxsplitPoint("(17X,E14.7,14X,6F8.4)");

// The first point whose successor is at least 0.5 dex fainter in log L (the
// end of the giant branch); 0 when there is none.
int tip_point(const Points& p) {
    for (int i = 1; i <= p.n - 1; ++i)
        if (p.logl[i - 1] - p.logl[i] >= 0.5) return i;
    return 0;
}
}  // namespace

const Build kIsolight{"isolight", "isochrones1/", "isochrones2/", "_v2.dat", kIsolightPoint, false};
const Build kBoxsplit{"boxsplit", "Salpeter_allstars/", nullptr, nullptr, kBoxsplitPoint, true};

void population_main(const Build& build) {
    static const rio::Layout flux_list_row("(f10.5,e13.6)");
    static const rio::Layout flux_row("(i3,2x,2f10.5,e12.5,e12.5,4g12.5)");
    static Points p;

    double age = 0.0, z = 0.0;
    int flag = 0;
    get_isochrone_params(age, z, flag);
    open_isochrone_file(build, age, z, flag);
    open_output_file();
    rio::open(9, "fort.9", rio::Status::replace);
    rio::write_list(9, " I    Mv     (B-V)   Teff    Logg     Micro.    Radius");
    const bool points_left = load_points(build.layout, p);

    // The total is a single-precision sum, rounded after every addition.
    float vtotal = 0.0f;
    for (int i = 1; i <= p.n; ++i) {
        p.dm[i - 1] = compute_dm(p.mass, i, p.n);
        p.nstar[i - 1] = massfn(p.mass[i - 1], p.dm[i - 1]);
        vtotal = static_cast<float>(static_cast<double>(vtotal) + vflux(p.nstar[i - 1], p.mv[i - 1]));
    }
    const int tip = tip_point(p);

    rio::write_list(9, " I    Massi     dMass     N(I)     Flux_i     Fsum    Ffrac_i    Fmv   Fmvsum");
    double fsum = 0.0, fmvsum = 0.0;
    for (int i = 1; i <= p.n; ++i) {
        const int k = i - 1;
        const double f = vflux(p.nstar[k], p.mv[k]);
        fsum += f;
        if (!build.box_table) rio::write(8, flux_list_row, p.mv[k], f);
        fmvsum += f * p.mv[k];
        rio::write(9, flux_row, i, p.mass[k], p.dm[k], p.nstar[k], f, fsum, fsum / vtotal, f * p.mv[k], fmvsum);
    }
    rio::write_list(9, "Vtotal = ", vtotal);
    if (build.box_table) write_boxes(p, tip, vtotal);
    else rio::write_list(8, "Vtotal = ", vtotal);
    if (points_left) rio::report_limit(build.program, kMaxPoints, "points");
}

}  // namespace population
