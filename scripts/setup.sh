#!/bin/sh
# Installs what building VELDARIN needs and the machine lacks.
#   scripts/setup.sh program   the compiler, CMake, make and the libraries
#   scripts/setup.sh tests     all of that, and GoogleTest, groff, parallel, hfst
#                              (the reference toolkit some tests compare with;
#                              they skip without it), Graphviz (the tests check
#                              the SVG of rule pictures), and for the Python
#                              module and its tests Python's headers, pybind11,
#                              pytest and Dask distributed
# On Debian and its derivatives the missing packages are installed with
# apt-get; elsewhere, when something is missing, the script names the
# packages and stops. Either way it fails when CMake is older than 3.25.
set -eu

program_packages="cmake make g++ pkg-config libedit-dev libutf8proc-dev libfst-dev"
test_packages="libgtest-dev groff parallel hfst graphviz python3-dev python3-pybind11 python3-pytest python3-distributed"

usage() {
  echo "usage: $0 program|tests" >&2
  exit 2
}

[ $# -eq 1 ] || usage
case $1 in
  program) packages=$program_packages ;;
  tests)   packages="$program_packages $test_packages" ;;
  *)       usage ;;
esac

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Runs a command as root, through sudo when we are not root already.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "setup: installing needs root; run as root: $*" >&2
    exit 1
  fi
}

install_on_debian() {
  missing=
  for package in $packages; do
    is_installed "$package" || missing="$missing $package"
  done
  [ -n "$missing" ] || return 0
  echo "setup: installing$missing"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086  # one word per package
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Elsewhere the tools and libraries are looked for, and when one is missing
# the Debian names of everything needed are shown for the user to translate.
check_elsewhere() {
  tools="cmake make c++ pkg-config"
  libraries="libedit libutf8proc"
  if [ "$packages" != "$program_packages" ]; then
    tools="$tools groff parallel"
    libraries="$libraries gtest"
  fi
  missing=
  for tool in $tools; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
  done
  for library in $libraries; do
    pkg-config --exists "$library" 2>/dev/null || missing="$missing $library"
  done
  # OpenFst comes without a pkg-config file: its header is looked for.
  [ -f /usr/include/fst/fstlib.h ] || [ -f /usr/local/include/fst/fstlib.h ] ||
    missing="$missing openfst"
  [ -n "$missing" ] || return 0
  echo "setup: missing:$missing" >&2
  echo "This is not a Debian system, so nothing was installed. Please install the" >&2
  echo "equivalents of these Debian packages and run the command again:" >&2
  echo "  $packages" >&2
  exit 1
}

if command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1; then
  install_on_debian
else
  check_elsewhere
fi

version=$(cmake --version | sed -n 's/^cmake version \([0-9][0-9]*\)\.\([0-9][0-9]*\).*/\1 \2/p')
major=${version% *}
minor=${version#* }
if [ -z "$version" ] || [ "$major" -lt 3 ] || { [ "$major" -eq 3 ] && [ "$minor" -lt 25 ]; }; then
  echo "setup: VELDARIN needs CMake 3.25 or later, and this is $(cmake --version | head -n 1)." >&2
  echo "Install a newer CMake (for example from your distribution's backports or" >&2
  echo "from cmake.org) and run the command again." >&2
  exit 1
fi
