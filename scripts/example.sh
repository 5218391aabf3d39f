#!/usr/bin/env bash
# The main job: builds the abundance driver ewmatch and the engine "ewfind"
# (only these two; README.md, "Your own cluster", builds and installs
# everything), then runs ewmatch on the bundled example cluster in a scratch
# directory with this build's engine first on PATH. The result table is kept
# there as results.txt beside the run's other files. Installs the Debian
# packages it needs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh
log="$top/build/example-build.log"
mkdir -p build
echo "Building ewmatch and ewfind in $top/build (a few minutes the first time; log: $log) ..." >&2
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j"$(nproc)" --target ewmatch ewfind; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "The build failed; the whole log is $log" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ewmatch-example.XXXXXX")
cp example/boxes.dat example/vek.lines "$work"/
cd "$work"
lines=$(($(wc -l < vek.lines) - 1))
echo "Running ewmatch on example/boxes.dat (40 boxes) and example/vek.lines ($lines lines) in $work;" >&2
echo "each line is listed as it converges, the table follows at the end (about two minutes) ..." >&2
PATH="$top/build/platform/engine:$PATH" "$top/build/driver/ewmatch" < boxes.dat > results.txt &
run=$!
trap 'kill "$run" 2>/dev/null || true' EXIT  # an interrupted script ends the run too
# A converged line's block reaches log.output when the line is done: its
# result row stands right before the box table's heading. The file is read
# once per look and only the rows listed are counted: a block that arrives
# meanwhile is listed at the next look.
shown=0
progress() {
  [ -f log.output ] || return 0
  local listed
  listed=$(awk -v shown="$shown" '/EW\(I\)\*WT\(I\)/ && ++n > shown { print "  done: " prev } { prev = $0 }' log.output)
  [ -n "$listed" ] || return 0
  printf '%s\n' "$listed" >&2
  shown=$((shown + $(printf '%s\n' "$listed" | wc -l)))
}
while kill -0 "$run" 2>/dev/null; do
  sleep 1
  progress
done
status=0
wait "$run" || status=$?
trap - EXIT
progress
echo >&2
cat results.txt
echo >&2
if [ "$status" -ne 0 ]; then
  echo "ewmatch ended with status $status; see README.md, \"When something goes wrong\"." >&2
  exit "$status"
fi
echo "The table is in $work/results.txt, beside the run's other files (README.md: what each holds)." >&2
echo "Next: README.md, \"Your own cluster\": install every program and run your own boxes and lines." >&2
