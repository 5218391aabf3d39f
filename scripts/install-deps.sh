#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing
# (python3 runs the docs test, python3-pandas the docs' table snippets).
set -euo pipefail
packages=(cmake g++ make libgtest-dev libbenchmark-dev liblapack-dev pkg-config libplplot-dev
          plplot-driver-cairo libpng-dev python3 python3-pandas)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  $sudo apt-get install -y "${missing[@]}"
fi
