#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds.
#
#   bash tools/fuzz.sh [seconds] [target...]     (default: 20 seconds, every target)
#   bash tools/fuzz.sh replay [target...]        (no fuzzing: every seed, corpus
#                                                 file and saved finding once)
#
# The replay is the regression test that tools/test.sh runs: each target
# runs every input of its corpus once (-runs=0), then each saved finding of
# its own; any failure is a finding again.
#
# The seed corpus of each target is copied from the list files of the test
# fixtures and of examples/ into build/fuzz/corpus/<target>/, where the
# corpus grows from run to run.  A finding (crash, failed check, leak,
# timeout) is written to build/fuzz/findings/ and makes the script exit 1;
# the logs are in build/fuzz/logs/.  Reproduce a finding with
#   build/fuzz/fuzz/<target> build/fuzz/findings/<target>-crash-...
# The replay ends with a line "fuzz replay: N passed, N failed" (one per target).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true

HALVANE_WANT_CLANG=1 bash "$root/tools/install-deps.sh"
if ! dpkg -s libxml2-dev >/dev/null 2>&1; then
  if [[ $(id -u) == 0 ]]; then
    apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
    apt_get install -y -qq --no-install-recommends libxml2-dev >/dev/null ||
      { apt_get update -qq && apt_get install -y -qq --no-install-recommends libxml2-dev >/dev/null; }
  else
    echo "missing package: libxml2-dev (run as root, or install it with apt-get)" >&2
    exit 1
  fi
fi

# The corpora, findings and logs live in build/fuzz.  The targets are built
# there too, unless HALVANE_FUZZ_BUILD names a build folder configured with
# -DHALVANE_FUZZ=ON already (tools/test.sh passes its sanitizer build, which
# carries the fuzz targets beside the tests).
build=$root/build/fuzz
bin=${HALVANE_FUZZ_BUILD:-$build}
if [[ -z ${HALVANE_FUZZ_BUILD:-} ]]; then
  echo "== build the fuzz targets"
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DHALVANE_FUZZ=ON -DHALVANE_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
fi
if (($# > 0)); then targets=("$@"); else
  mapfile -t targets < <(cd "$root/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
fi
cmake --build "$bin" -j"$(nproc)" --target "${targets[@]}" | grep -E '^\[ *[0-9]+%\] Built target' || true

# Seeds: the list files a target reads.  The target of a program
# (<name>_fuzz) and the reader of a format take the list files of that
# format: the test fixtures of every folder with a program that reads it, and
# those programs' demo lists in examples/ (programs.txt names them all).
# Any other target takes every list file.
format_of() {
  case "$1" in
    scene_parser_fuzz) echo scene ;;
    menu_reader_fuzz) echo menu ;;
    ontology_reader_fuzz) echo ontology ;;
    *_fuzz) awk -v name="${1%_fuzz}" '!/^#/ && $1 == name { print $4 }' "$root/programs.txt" ;;
  esac
}
seeds() {
  local format folder demo
  format=$(format_of "$1")
  awk -v format="$format" '!/^#/ && NF && (format == "" || $4 == format) { print $2, $5 }' "$root/programs.txt" |
    while read -r folder demo; do
      [[ -d $root/$folder/tests/fixtures ]] && find "$root/$folder/tests/fixtures" -name '*.lst'
      find "$root/examples/$demo" -name '*.lst'
    done | sort -u
}

mkdir -p "$build/findings" "$build/logs"
failed=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  while read -r file; do
    [[ -f $file ]] && cp "$file" "$corpus/seed-$(echo "${file#"$root"/}" | tr '/' '_')"
  done < <(seeds "$target")
  log=$build/logs/$target.log
  if [[ $seconds == replay ]]; then
    mapfile -t saved < <(find "$build/findings" -maxdepth 1 -type f -name "$target-*" | sort)
    echo "== $target: replay of $(find "$corpus" -type f | wc -l) corpus files and ${#saved[@]} saved findings"
    if "$bin/fuzz/$target" -runs=0 -timeout=30 -rss_limit_mb=2048 -close_fd_mask=3 "$corpus" >"$log" 2>&1 &&
        { ((${#saved[@]} == 0)) || "$bin/fuzz/$target" -timeout=30 -rss_limit_mb=2048 -close_fd_mask=3 "${saved[@]}" >>"$log" 2>&1; }; then
      :
    else
      echo "FINDING in $target (log: $log)"
      grep -E -A12 '^==[0-9]+==|fuzz check failed|^SUMMARY' "$log" | head -40 || tail -40 "$log"
      failed+=("$target")
    fi
    continue
  fi
  echo "== $target: $seconds s"
  # -close_fd_mask=3: the programs' console lines and warnings are muted;
  # libFuzzer and the sanitizers still report on their own copy of stderr.
  if "$bin/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || tail -1 "$log"
  else
    echo "FINDING in $target (log: $log)"
    grep -E -A12 '^==[0-9]+==|fuzz check failed|^SUMMARY' "$log" | head -40 || tail -40 "$log"
    failed+=("$target")
  fi
done

if [[ $seconds == replay ]]; then
  echo "fuzz replay: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
fi
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "no findings"
