#!/bin/sh
# Installs the built program into a temporary prefix, checks that every part
# landed where README and the manual page say, and runs the installed binary
# on the installed example language.
# Usage: install_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null

docs=$prefix/share/doc/veldarin
for file in bin/veldarin share/man/man1/veldarin.1 \
    share/doc/veldarin/README.md share/doc/veldarin/LICENSE \
    share/doc/veldarin/doc/rules-format.md share/doc/veldarin/doc/lexicon-format.md \
    share/doc/veldarin/doc/commands.md share/doc/veldarin/doc/tracing.md \
    share/doc/veldarin/examples/english.rul share/doc/veldarin/examples/english.lex \
    share/doc/veldarin/examples/english.pai; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    exit 1
  fi
done
if [ ! -x "$prefix/bin/veldarin" ]; then
  echo "installed program is not executable"
  exit 1
fi

# The installed program, started in the installed examples folder, loads the
# example language and agrees with all of its pairs.
cd "$docs/examples"
actual=$(printf 'compare pairs english\nquit\n' |
         "$prefix/bin/veldarin" -r english -l english 2>&1) || {
  echo "installed program ended with status $?"
  exit 1
}
# Piped input is not echoed; the program ends each line read with a newline.
version=$(printf '%s\n' "$actual" | sed -n 2p)
case $version in
  "Version "*) ;;
  *) echo "installed program wrote no version line:"
     printf '%s\n' "$actual"
     exit 1 ;;
esac
dots=..............................................................................
expected="VELDARIN TWO-LEVEL PROCESSOR
$version
Type ? for help
VELDARIN>LOAD RULES english.rul
Rules being loaded from english.rul
VELDARIN>LOAD LEXICON english.lex
Lexicon being loaded from english.lex
VELDARIN>
$dots
..................................................
Summary of results for 128 forms:
   Recognizer:   0 errors  128 ok
   Generator:    0 errors  128 ok
VELDARIN>"
if [ "$actual" != "$expected" ]; then
  echo "installed program wrote:"
  printf '%s\n' "$actual"
  echo "expected:"
  printf '%s\n' "$expected"
  exit 1
fi
