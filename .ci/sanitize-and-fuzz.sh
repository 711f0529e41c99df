#!/usr/bin/env bash
# Sanitizers and fuzzing: builds everything with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (stopping at the first report), runs the whole
# test suite in that build, then runs each libFuzzer driver of fuzz/ for
# FUZZ_SECONDS (default 60), and builds the library's tests with
# ThreadSanitizer to run the test of one grammar shared by several threads.
# A sanitizer report, a failing test or an input
# that crashes a driver fails the script; such inputs are left in
# build-fuzz/artifacts/ for the regression corpus (fuzz/regressions/).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-60}
# Absolute: each driver works in a folder of its own.
build=$PWD/build-fuzz
# twolc_reader is built and its regressions replay in CTest, but it is not
# fuzzed here yet: it finds grammars whose compilation takes more than the
# 20 s timeout (nested complements over "?"), which want a bound on the
# compiler's work first.
targets=(rules_reader lexicon_reader lexc_reader command_loop engine search_agreement pipeline history_reader)

need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null ||
  need+=(libclang-rt-14-dev)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${need[@]}"
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 keeps the sanitizer build and its test run short on a small machine.
CXX=clang++ cmake -S . -B "$build" -DVELDARIN_FUZZ=ON -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer" "${launcher[@]}"
cmake --build "$build" -j2

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j2

# ThreadSanitizer: one Grammar searched from four threads at once, and the
# library's own threads of recognize_many.
tsan=$PWD/build-tsan
CXX=clang++ cmake -S . -B "$tsan" -DBUILD_TESTING=ON -DVELDARIN_PYTHON=OFF -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread "${launcher[@]}"
cmake --build "$tsan" -j2 --target api_tests
TSAN_OPTIONS=halt_on_error=1:exitcode=66 "$tsan/tests/api_tests" --gtest_filter='ApiThreads.*'

failed=()
mkdir -p "$build/corpus" "$build/artifacts"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  folders=("$corpus" "$build/fuzz/seeds/$target")
  [ -d "fuzz/regressions/$target" ] && folders+=("$PWD/fuzz/regressions/$target")
  echo "== fuzzing $target for ${fuzz_seconds}s"
  # Standard output and error of the program are discarded (-close_fd_mask);
  # libFuzzer's own report still reaches the log.
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=2048 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "${folders[@]}" > "$build/fuzz-$target.log" 2>&1; then
    failed+=("$target")
  fi
  grep -E '^(stat::|#[0-9]+ +DONE)' "$build/fuzz-$target.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "== $target failed:"
    tail -n 60 "$build/fuzz-$target.log"
  done
  exit 1
fi
echo "sanitizers and fuzzing: clean"
