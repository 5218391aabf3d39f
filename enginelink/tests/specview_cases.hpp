#pragma once

// Cases of the spectrum plot: the engine's records as a test sets them up, and the call
// sequence the plot must make for them, worked out from the records step by step.

#include <climits>
#include <string>
#include <vector>

#include "sm_record.hpp"

namespace specviewtest {

inline constexpr int kDefault = INT_MIN;  // lobs1, lobs2, npsyn: from the data

struct Scenario {
  std::string name;
  std::string kind = "h";
  std::string panel = "o";
  std::string device = "plot.png";
  int iplot = 2;
  double xstart = 5000.0, xend = 5010.0, ybot = 0.0, ytop = 1.25;
  int nsyn = 1;   // as stored; the data hold min(nsyn, 5) syntheses
  int npsyn = kDefault;  // as stored
  std::vector<double> xsyn;
  std::vector<std::vector<double>> ysyn;  // one curve per synthesis
  std::vector<double> xobs, yobs;
  int lobs1 = kDefault, lobs2 = kDefault;
  std::string caption = "Fe I 5194.94", obscap = "observed", legend_stem = "log eps ";
};

// Puts the scenario into the engine's records (all other bytes zero).
void load(const Scenario& s);

// The calls the plot makes for the scenario, and what it leaves in the records.
struct Expected {
  std::vector<smplot::Call> calls;
  std::vector<double> resid;  // at lobs1 .. ; empty without the O-C panel
  int o1 = 0;                 // first observed point with a residual
  double ocdev = 0.0;         // 0 without the O-C panel
  std::string plabel;         // trimmed
};
Expected expected(const Scenario& s);

// The table of cases.
std::vector<Scenario> cases();

}  // namespace specviewtest
