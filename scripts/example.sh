#!/usr/bin/env bash
# The main job: builds the toolkit and runs the abundance driver ewmatch on
# the bundled example cluster in a scratch directory, with the engine
# "ewfind" first on PATH. Installs the Debian packages it needs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target ewmatch ewfind >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/ewmatch-example.XXXXXX")
cp example/boxes.dat example/vek.lines "$work"/
cd "$work"
echo "ewmatch on example/boxes.dat and example/vek.lines in $work" >&2
PATH="$top/build/platform/engine:$PATH" "$top/build/driver/ewmatch" < boxes.dat
echo "working files left in $work (README: what each holds)" >&2
