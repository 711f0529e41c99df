#!/bin/sh
# Checks that every parameterised test shows its case by name, not as a byte
# dump ("GetParam() = 48-byte object <...>"), in the test list and therefore
# in failure reports too.
# Usage: parameter_names.sh TEST_PROGRAM...
set -u
status=0
for program in "$@"; do
  if ! listing=$("$program" --gtest_list_tests); then
    echo "$program could not list its tests"
    status=1
    continue
  fi
  dumps=$(printf '%s\n' "$listing" | grep -e '-byte object <')
  if [ -n "$dumps" ]; then
    printf '%s shows cases as byte dumps; give their type a PrintTo:\n%s\n' "$program" "$dumps"
    status=1
  fi
done
exit $status
