#!/usr/bin/env bash
# Builds and runs every test, in four stages:
#   1. the g++ build with every test (the browser test and the package check too);
#   2. one clang build under AddressSanitizer and UndefinedBehaviorSanitizer
#      that carries both the tests and the fuzz targets: the tests run, then
#      the fuzz targets replay their corpora and saved findings
#      (tools/fuzz.sh fuzzes for longer);
#   3. the Windows builds with their tests under wine (tools/windows.sh),
#      whose example site is compared with stage 1's programs.
# Each stage shows its progress as it goes; the command ends with one summary
# of every stage (passed, failed and skipped tests, findings, time).  A failed
# stage does not stop the later ones; the status is 1 when any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
HALVANE_WANT_BROWSER=1 HALVANE_WANT_CLANG=1 bash "$root/tools/install-deps.sh" || exit 1
jobs=$(nproc)
start=$SECONDS
summary=()
status=0

# The build's progress as it goes, one line per target built; the end of the
# log when it fails.
build() {
  local dir=$1
  cmake --build "$dir" -j"$jobs" 2>&1 | tee "$dir/build.log" |
    grep --line-buffered -E '^\[ *[0-9]+%\] Built target' | sed -u 's/^/  /'
  local result=${PIPESTATUS[0]}
  ((result == 0)) || { tail -80 "$dir/build.log"; echo "build failed: $dir/build.log"; }
  return "$result"
}

# ctest over a build, each test that does not pass as it ends, failures in
# full; adds the stage's counts (<name>: N passed, N failed, N skipped) and
# shows the reasons of its skipped tests.
tests() {
  local dir=$1 name=$2
  shift 2
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --output-junit "$dir/results.xml" "$@" 2>&1 |
    tee "$dir/tests.log" | grep --line-buffered -E '^ *[0-9]+/[0-9]+ Test +#' | grep --line-buffered -v ' Passed ' |
    sed -u 's/^/  /'
  local result=${PIPESTATUS[0]}
  ((result == 0)) && grep -E '^[0-9]+% tests passed' "$dir/tests.log" | sed 's/^/  /'
  ((result == 0)) || sed -n '/^The following tests FAILED/,$p' "$dir/tests.log"
  local counts
  counts=$(python3 "$root/tools/ctest_summary.py" "$dir/results.xml" "$name")
  echo "$counts"
  summary+=("$(tail -1 <<<"$counts")")
  return "$result"
}

# stage <title> <function>: runs it, times it, notes a failure.
stage() {
  local title=$1 begun=$SECONDS
  echo
  echo "== $title"
  if "$2"; then
    summary+=("   ($title: ok, $((SECONDS - begun)) s)")
  else
    summary+=("   ($title: FAILED, $((SECONDS - begun)) s)")
    status=1
  fi
}

gcc_stage() {
  cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    build "$root/build/test" &&
    tests "$root/build/test" "gcc"
}

clang_stage() {
  local dir=$root/build/sanitize
  cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DHALVANE_SANITIZE=ON -DHALVANE_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null &&
    build "$dir" || return 1
  local ok=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    tests "$dir" "sanitizers" -LE 'browser|package' || ok=1
  local replay
  replay=$(HALVANE_FUZZ_BUILD=$dir bash "$root/tools/fuzz.sh" replay 2>&1)
  local result=$?
  echo "$replay" | grep -v '^\[ *[0-9]*%\] Built target'
  summary+=("$(echo "$replay" | grep '^fuzz replay:' | sed 's/^fuzz replay:/fuzz:/' || echo 'fuzz: did not run')")
  ((result == 0)) || ok=1
  return $ok
}

windows_stage() {
  local out
  HALVANE_LINUX_BIN=$root/build/test/bin bash "$root/tools/windows.sh" 2>&1 | tee "$root/build/windows-stage.log"
  local result=${PIPESTATUS[0]}
  summary+=("$(grep -E '^wine: ' "$root/build/windows-stage.log" | tail -1 || true)")
  return "$result"
}

stage "g++ build and tests" gcc_stage
stage "clang build under AddressSanitizer and UndefinedBehaviorSanitizer, tests and fuzz replay" clang_stage
stage "Windows: cross-builds, tests under wine, zips" windows_stage

echo
echo "== summary ($(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s)"
passed=0 failed=0 skipped=0
for line in "${summary[@]}"; do
  [[ -n $line ]] || continue
  echo "$line"
  if [[ $line =~ ^[a-z+]+:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed(,\ ([0-9]+)\ skipped)? ]]; then
    passed=$((passed + BASH_REMATCH[1])) failed=$((failed + BASH_REMATCH[2])) skipped=$((skipped + ${BASH_REMATCH[4]:-0}))
  fi
done
((status == 0)) || ((failed > 0)) || failed=1   # a stage that failed before its tests ran
echo "total: $passed passed, $failed failed, $skipped skipped"
exit $status
