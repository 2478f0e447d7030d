#!/usr/bin/env bash
# Builds the converters and runs each of them on the example exhibition in
# examples/.  The examples are copied to build/demo/ first, so the outputs
# land there and examples/ stays as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
echo "== building the converters in build/ (a minute or two the first time)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DHALVANE_TESTS=OFF >/dev/null
# The progress of the build as it goes, one line per target built; the
# whole output when it fails.
log=$root/build/demo-build.log
set +o pipefail
cmake --build "$root/build" -j"$(nproc)" 2>&1 | tee "$log" |
  grep --line-buffered -E '^\[ *[0-9]+%\] (Built target|Building)' | sed -u 's/^/  /'
result=${PIPESTATUS[0]}
set -o pipefail
if ((result != 0)); then
  cat "$log" >&2
  exit 1
fi
echo
bin=$root/build/bin
demo=$root/build/demo
rm -rf "$demo"
cp -r "$root/examples" "$demo"
cd "$demo"

run() {
  local program=$1; shift
  if [[ -x $bin/$program ]]; then
    echo "== $program $*"
    "$bin/$program" "$@"
    echo
  fi
}
# Each program with its demo argument (the first and the fifth field of
# programs.txt).
while read -r program argument; do
  run "$program" "$argument"
done < <(awk '!/^#/ && NF { print $1, $5 }' "$root/programs.txt")

echo "The outputs are in $demo:"
comm -13 <(cd "$root/examples" && find . -type f | sort) <(find . -type f | sort) | sed 's|^\./|  |'
