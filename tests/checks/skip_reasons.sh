#!/bin/sh
# Prints, after a CTest run, each skipped test with the reason it gave
# (GTEST_SKIP() << "why"), which CTest's own summary leaves out: the reasons
# stand in the run's log, Testing/Temporary/LastTest.log of the build folder.
# Usage: skip_reasons.sh BUILD_DIR
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  /^\[ RUN      \] / { test = $4; reason = ""; next }
  / Skipped$/ { getline reason; next }
  /^\[  SKIPPED \] .* ms\)$/ { printf "skipped: %s: %s\n", test, (reason != "" ? reason : "(no reason given)") }
' "$log"
