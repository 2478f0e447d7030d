#!/usr/bin/env bash
# Checks `cmake --install` and the Debian package of a build folder: every
# program lands in bin/ and runs from there, and the manual pages are there
# when docs/ installs them, each with a NAME line that man -k (apropos)
# indexes. The package holds no build files, and lintian, when it is
# installed, finds no error in it.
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
# Sources of the documentation are no part of the package.
if grep -E '(CMakeLists\.txt|\.cmake|\.inc|generate\.sh|tidy\.awk|\.[15]\.md)$' <<<"$contents"; then
  fail "the package holds build files (above)"
fi
dpkg-deb --extract "$deb" "$scratch/root"
check_root "$scratch/root" "the package"

# man -k finds a page by the line mandb reads from its NAME section,
# "name \- description": an index of the extracted pages is built in the
# scratch folder and apropos must list every page from it. Without mandb,
# lexgrog (the reader mandb uses) checks each page.
if [[ -f $source/docs/CMakeLists.txt ]]; then
  man_root=$scratch/root/usr/share/man
  pages=("${programs[@]/%/ (1)}" "halvane-lists (5)")
  if command -v mandb >/dev/null && command -v apropos >/dev/null; then
    mkdir "$scratch/mancache"
    echo "MANDB_MAP $man_root $scratch/mancache" >"$scratch/man.conf"
    mandb -q -C "$scratch/man.conf" "$man_root" >&2 || fail "mandb cannot index the manual pages"
    # apropos_lists <language> <pattern a description must match>: every page
    # is listed with a description that mandb could read from it (a page
    # whose NAME line it cannot read is listed as "(unknown subject)").
    apropos_lists() {
      local whatis page line
      whatis=$(MANPATH=$man_root apropos -C "$scratch/man.conf" -L "$1" -l . 2>&1) || true
      for page in "${pages[@]}"; do
        line=$(grep -F -- "$page " <<<"$whatis" | head -n 1) || true
        [[ $line =~ \ -\ [^\ ] && $line != *"(unknown subject)"* ]] && LC_ALL=C grep -q -- "$2" <<<"$line" ||
          fail "man -k -L $1 does not find $page by its description; apropos lists: $whatis"
      done
    }
    apropos_lists en .
    # The Korean pages have an index of their own (mandb makes one for the
    # ko/ folder); under a Korean locale man -k lists their Korean lines,
    # which hold bytes beyond ASCII.
    [[ ! -d $man_root/ko ]] || apropos_lists ko '[^ -~]'
  elif command -v lexgrog >/dev/null; then
    for page in "${pages[@]}"; do
      name=${page% (*} section=${page##*(}; section=${section%)}
      file=$(compgen -G "$man_root/man$section/$name.$section*" | head -n 1) || fail "no manual page $page"
      whatis=$(lexgrog "$file" 2>&1) || fail "man -k cannot index $page: $whatis"
      grep -q ": \"$name - [^\"]" <<<"$whatis" || fail "$page: no 'name \\- description' line: $whatis"
    done
  fi
fi

# lintian checks the package as Debian's archive would; an error fails the
# test, warnings are shown.
if command -v lintian >/dev/null; then
  lintian --fail-on error --display-level '>=warning' "$deb" >&2 || fail "lintian reports errors (above)"
fi
echo "check_package: $(basename "$deb") installs ${programs[*]}"
grep '^ Depends:' <<<"$info" || true
