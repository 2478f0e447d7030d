#!/usr/bin/env bash
# Checks `cmake --install` and the Debian package of a build folder: every
# program lands in bin/ and runs from there, and the manual pages are there
# when docs/ installs them.
#
#   bash tools/check_package.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
# The program names: the first field of each line of programs.txt.
mapfile -t programs < <(awk '!/^#/ && NF { print $1 }' "$source/programs.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

check_root() {  # <root> <what>
  local root=$1 what=$2 program
  for program in "${programs[@]}"; do
    [[ -x $root/usr/bin/$program ]] || fail "$what: usr/bin/$program is missing"
    "$root/usr/bin/$program" --version >/dev/null || fail "$what: usr/bin/$program --version failed"
  done
  if [[ -f $source/docs/CMakeLists.txt ]]; then
    for program in "${programs[@]}"; do
      compgen -G "$root/usr/share/man/man1/$program.1*" >/dev/null || fail "$what: no manual page $program(1)"
    done
  fi
}

DESTDIR=$scratch/install cmake --install "$build" --prefix /usr >/dev/null
check_root "$scratch/install" "cmake --install"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: halvane$' <<<"$info" || fail "the package is not named halvane"
contents=$(dpkg-deb --contents "$deb")
for program in "${programs[@]}"; do
  grep -q "\./usr/bin/$program\$" <<<"$contents" || fail "the package lacks usr/bin/$program"
done
dpkg-deb --extract "$deb" "$scratch/root"
check_root "$scratch/root" "the package"
echo "check_package: $(basename "$deb") installs ${programs[*]}"
grep '^ Depends:' <<<"$info" || true
