#!/usr/bin/env bash
# Times the record I/O layer against the Fortran runtime (gfortran -O2) on
# the same jobs: best of five runs of each, in a scratch directory.
# Usage: compare_fortran.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v gfortran >/dev/null || { echo "gfortran is not installed (apt-get install gfortran)"; exit 1; }
gfortran -O2 -o "$work/recio_bench_f" "$here/recio_bench.f90"
cp "$here/../../data/grids/am15" "$work/grid.txt"
cd "$work"
for prog in "$build/common/recio_bench" ./recio_bench_f; do
  echo "$prog"
  for _ in 1 2 3 4 5; do "$prog"; done | sort -t: -k2 -n | head -n 1
done
cmp <("$build/common/recio_bench" >/dev/null; cat out.txt) <(./recio_bench_f >/dev/null; cat out.txt) \
  && echo "both write the same records"
