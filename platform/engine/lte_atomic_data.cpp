/*
 * Looks up element data in the compiled tables and interpolates partition functions between their
 * temperatures. A caller turns a temperature into a grid index and weight once with
 * partition_point, then reuses that pair in partition for each species. The lookups check z and
 * stage themselves, but partition indexes the tables directly and relies on has_partition having
 * been true.
 */
#include "lte_atomic_data.hpp"

#include <algorithm>
#include <cmath>

#include "lte_tables.hpp"

namespace lte {

static_assert(AtomicData::kGridSize == tables::kPartitionPoints);

std::string_view AtomicData::symbol(int z) const {
  if (z < 1 || z > kMaxElement) return {};
  return tables::kElements[z].symbol;
}

double AtomicData::ionisation_energy(int z, int stage) const {
  if (z < 1 || z > kMaxElement || stage < 1 || stage > kMaxStage) return 0.0;
  return tables::kElements[z].ionisation[stage - 1];
}

bool AtomicData::has_partition(int z, int stage) const {
  if (z < 1 || z > kMaxElement || stage < 1 || stage > kMaxStage) return false;
  return tables::kElements[z].has_partition[stage - 1];
}

bool AtomicData::has_line_stage(int z, int stage) const {
  // Hydrogen's stage 2, for example, is a bare nucleus with no electron left to absorb.
  if (!has_partition(z, stage) || stage > z) return false;
  if (ionisation_energy(z, stage) <= 0.0) return false;
  return stage == 1 || ionisation_energy(z, stage - 1) > 0.0;
}

PartitionPoint AtomicData::partition_point(double t) {
  const double* ln_t = tables::kPartitionLnT;
  const double lnt = std::log(t);
  // The negated test also sends the NaN from a negative temperature to the first grid point.
  if (!(lnt > ln_t[0])) return {0, 0.0};
  // The index stops at 40 with weight 1 because partition also reads index + 1, and 41 is the last
  // entry.
  if (lnt >= ln_t[kGridSize - 1]) return {kGridSize - 2, 1.0};
  const auto i = static_cast<int>(std::upper_bound(ln_t, ln_t + kGridSize, lnt) - ln_t);
  return {i - 1, (lnt - ln_t[i - 1]) / (ln_t[i] - ln_t[i - 1])};
}

double AtomicData::partition(int z, int stage, const PartitionPoint& point) const {
  const double* lnq = tables::kElements[z].ln_q[stage - 1];
  const int i = point.index;
  return std::exp(lnq[i] + point.weight * (lnq[i + 1] - lnq[i]));
}

double AtomicData::partition(int z, int stage, double t) const { return partition(z, stage, partition_point(t)); }

const AtomicData& atomic_data() {
  static const AtomicData data;
  return data;
}

}  // namespace lte
