#pragma once

// The spectrum plot, called by the engine by name.

extern "C" {

// Draws the engine's synthetic spectra (up to 5) with their legends and, when `iplot` of
// `atmos` is 2, the observed spectrum with its caption, in a flux panel; when the panel
// text does not start with n and the observed and synthetic ranges overlap, an
// observed-minus-computed panel above it with one residual curve and one sigma per
// synthesis. Only the first character of each text is looked at: kind h or f draws in
// black with line types, anything else in white (coloured on the "x11" device). All data
// come from the engine's records `pstuff`, `syndat`, `chars` and `atmos`; the residuals,
// the O-C half-height `ocdev`, the tick intervals and the last label go back into them.
// Texts are passed with their lengths.
void specview(const char* kind, const int& kind_length, const char* panel, const int& panel_length);
}
