#pragma once

// Continuum scattering as scattering: the source function S = (kappa B + sigma J) /
// (kappa + sigma) = eps B + (1 - eps) J, eps = kappa / (kappa + sigma), with J the mean
// intensity of the radiation field that S itself makes. Solved directly with Feautrier's
// method (Feautrier 1964; Mihalas 1978, Stellar Atmospheres, sect. 6-3): the second-order
// equations mu^2 d^2u/dtau^2 = u - S for the symmetric intensities u of two
// Gauss-Legendre directions, the scattering term coupling the directions in each layer,
// Auer's (1967) second-order boundary conditions, and the elimination in the form of
// Rybicki & Hummer (1991, A&A 245, 171, appendix A), which keeps its accuracy for the
// optically very thin top layers of a model. The linear equations are solved exactly (no
// iteration), so the only error is that of the depth and angle discretisation: in
// S(0) = sqrt(eps) B of a scattering-dominated isothermal atmosphere at most 0.6 % for eps
// from 0.5 to 1e-6 on 8 layers per decade of tau (the spacing of a Kurucz model), 1.5 %
// on 5 per decade.

namespace lte {

// n layers at continuum-plus-line optical depths tau (increasing, tau[0] > 0; the
// material above the first layer has its S), thermal fractions eps (0 < eps <= 1) and
// Planck function planck; writes S into source and returns false when eps is 1 in every
// layer (then S = B and nothing was solved). At the bottom the radiation coming up is
// that of the diffusion approximation, B + mu dB/dtau.
bool scattering_source(int n, const double* tau, const double* eps, const double* planck, double* source);

}  // namespace lte
