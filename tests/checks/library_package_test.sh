#!/bin/sh
# Installs the build into a temporary prefix, then, outside the source tree,
# builds the C++ example of doc/library.md against the installed package,
# once with find_package(veldarin) and once with pkg-config, and runs both on
# the example language; runs the Python example with the installed package
# when the module was built; and checks that doc/library.md shows every
# example file as it is.
# Usage: library_package_test.sh CMAKE BUILD_DIR SOURCE_DIR [PYTHON PYTHON_DIR]
set -eu
cmake=$1
build_dir=$2
source_dir=$3
python=${4:-}
python_dir=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
examples=$source_dir/examples

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null
for file in include/veldarin/veldarin.h lib*/libveldarin.so lib*/cmake/veldarin/veldarinConfig.cmake \
    lib*/pkgconfig/veldarin.pc; do
  # shellcheck disable=SC2086  # the pattern names one file
  if ! ls $prefix/$file >/dev/null 2>&1; then
    echo "not installed: $file"
    exit 1
  fi
done
soname=$(ls "$prefix"/lib*/libveldarin.so.*.*.* | head -n 1)
case $(readlink -f "$prefix"/lib*/libveldarin.so) in
  "$soname") ;;
  *) echo "libveldarin.so does not lead to the versioned library"; exit 1 ;;
esac

expected="box+s box(N)+PL boxes
box+s box(V)+3SG boxes"
cp -R "$examples/library" "$work/program"
"$cmake" -S "$work/program" -B "$work/program/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
"$cmake" --build "$work/program/build" >/dev/null
actual=$("$work/program/build/recognize" "$examples/english.rul" "$examples/english.lex" boxes)
if [ "$actual" != "$expected" ]; then
  echo "the program built with find_package wrote: $actual"
  exit 1
fi

pc_dir=$(dirname "$(ls "$prefix"/lib*/pkgconfig/veldarin.pc)")
# shellcheck disable=SC2046  # pkg-config gives several words
c++ -o "$work/with_pkg_config" "$work/program/recognize.cpp" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs veldarin)
actual=$(LD_LIBRARY_PATH=$(dirname "$soname") "$work/with_pkg_config" \
  "$examples/english.rul" "$examples/english.lex" boxes)
if [ "$actual" != "$expected" ]; then
  echo "the program built with pkg-config wrote: $actual"
  exit 1
fi

# Both programs say what is wrong, from the messages the library returns.
status=0
"$work/program/build/recognize" "$work/none.rul" "$examples/english.lex" boxes 2>"$work/err" || status=$?
if [ "$status" -ne 1 ] || [ "$(cat "$work/err")" != "ERROR 200: Rules file could not be opened: $work/none.rul" ]; then
  echo "a missing rules file gave status $status and:"
  cat "$work/err"
  exit 1
fi

if [ -n "$python" ]; then
  case $python_dir in
    /*) site=$python_dir ;;
    *) site=$prefix/$python_dir ;;
  esac
  actual=$(cd "$work" && PYTHONPATH=$site "$python" "$examples/library/recognize.py" \
    "$examples/english.rul" "$examples/english.lex" boxes)
  if [ "$actual" != "box+s box(N)+PL ['boxes']
box+s box(V)+3SG ['boxes']" ]; then
    echo "the Python example with the installed package wrote: $actual"
    exit 1
  fi
  installed=$(cd "$work" && PYTHONPATH=$site "$python" -c 'import veldarin; print(veldarin.__file__)')
  case $installed in
    "$site"/*) ;;
    *) echo "Python imported veldarin from $installed, not from $site"; exit 1 ;;
  esac
fi

# doc/library.md shows each example as it is.
for example in recognize.cpp recognize.py dask_corpus.py CMakeLists.txt; do
  if ! grep -qxF "$(head -n 1 "$examples/library/$example")" "$source_dir/doc/library.md" ||
     ! awk -v f="$examples/library/$example" '
         BEGIN { while ((getline line < f) > 0) want = want line "\n" }
         { doc = doc $0 "\n" }
         END { exit index(doc, want) ? 0 : 1 }' "$source_dir/doc/library.md"; then
    echo "doc/library.md does not show examples/library/$example as it is"
    exit 1
  fi
done
