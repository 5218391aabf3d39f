// The model-atmosphere builder: a model for one box from the Kurucz grid,
// written as the engine model file "MODEL".
#pragma once

#include <string>

namespace atmobuild {

// Builds "MODEL" for the box. Teff, log g and [Fe/H] are the caller's own
// variables: [Fe/H] is clamped into the grid's range, Teff and log g snap
// onto a grid value lying less than 0.5 K / 0.005 dex below them.
void make_kurucz(double& teff, double& logg, double& feh, const double& micro, const int& iatom,
                 const double& abund);

// Clamps [Fe/H] and writes the depth table "model" for the three values.
void getmdl(double& teff, double& logg, double& feh);

// Writes the depth table at one grid [Fe/H] under the output name.
void cmpmdl(double& teff, double& logg, const double& gridfeh, const std::string& output);

// Bound test, bracketing and snapping of Teff and log g.
void chkpar(int& logg_exact, int& teff_exact, double& teff, double& logg, double teff_bracket[2],
            double logg_bracket[2]);

// Copies the grid model (Teff, log g) of the grid [Fe/H] into a depth table.
void prtmdl(const double& teff, const double& logg, const std::string& table, const double& gridfeh);

// Wraps the depth table "model" into "MODEL" (left connected to unit 7) and
// deletes "model".
void setlif(const double& micro, const double& feh, const int& iatom, const double& abund,
            const std::string& title);

// Asks for Teff, log g, [Fe/H], microturbulence and a title on the terminal.
void rdpars(double& teff, double& logg, double& feh, double& micro, std::string& title);

// The grid [Fe/H] values, richest first.
inline constexpr double metal[10] = {1.0, 0.5, 0.0, -0.5, -1.0, -1.5, -2.0, -2.5, -3.0, -3.5};

}  // namespace atmobuild
