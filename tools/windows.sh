#!/usr/bin/env bash
# The Windows builds: cross-builds the programs and the test suite for x86-64
# and 32-bit x86 with mingw-w64, runs the tests under wine (in the ANSI code
# pages 1252 and 949), checks the files the Windows programs wrote with
# xmllint and node on this machine, compares the Windows outputs of the
# example site with the Linux ones, and packs one zip for each architecture
# (checked by tools/check_zip.py):
#
#   build/windows/x86_64/bin/*.exe   build/windows/halvane-<version>-win64.zip
#   build/windows/i686/bin/*.exe     build/windows/halvane-<version>-win32.zip
#
# Installs what is missing on a fresh Debian machine (as root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/windows
jobs=$(nproc)
mkdir -p "$out"

# ---- what the build needs ----------------------------------------------------
bash "$root/tools/install-deps.sh"
wine64=/usr/lib/wine/wine64
wine32=/usr/lib/wine/wine
missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-x86-64-posix)
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-i686-posix)
[[ -x $wine64 ]] || missing+=(wine wine64)
[[ -x $wine32 ]] || missing+=(wine32:i386)
[[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=(googletest)
command -v pandoc >/dev/null 2>&1 || missing+=(pandoc)   # the HTML guide of the zips
# localedef itself is in libc-bin; the locale sources it compiles are in locales.
[[ -f /usr/share/i18n/locales/ko_KR && -f /usr/share/i18n/charmaps/UTF-8.gz ]] || missing+=(locales)
if ((${#missing[@]})); then
  if [[ $(id -u) != 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]} " == *" wine32:i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# wine takes its ANSI code page from the locale: en_US gives 1252, ko_KR 949.
# The locales are compiled into build/windows/locale, the system stays as it is.
export LOCPATH=$out/locale
mkdir -p "$LOCPATH"
for locale in en_US ko_KR; do
  [[ -d $LOCPATH/$locale.UTF-8 ]] || localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" 2>/dev/null ||
    [[ -d $LOCPATH/$locale.UTF-8 ]]
done

export WINEPREFIX=$out/wineprefix
export WINEDEBUG=-all
unset DISPLAY   # console programs only: wine needs no X display
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "== wine prefix in $WINEPREFIX"
  "$wine64" wineboot -i >/dev/null 2>&1 || true
fi

# ---- build --------------------------------------------------------------------
# build <arch> <wine loader> <ON|OFF: with the test suite>
build() {
  local arch=$1 loader=$2 tests=$3 start=$SECONDS
  echo "== build $arch"
  cmake -S "$root" -B "$out/$arch" -DCMAKE_BUILD_TYPE=Release -DHALVANE_TESTS="$tests" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;$loader" >/dev/null
  cmake --build "$out/$arch" -j"$jobs" >"$out/build-$arch.log" 2>&1 || { tail -50 "$out/build-$arch.log"; exit 1; }
  echo "   built in $((SECONDS - start)) s"
  # Each program must stand alone: only DLLs that Windows ships.
  local exe dll
  for exe in "$out/$arch"/bin/*.exe; do
    for dll in $("$arch-w64-mingw32-objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p'); do
      case "${dll,,}" in
        kernel32.dll|msvcrt.dll|shell32.dll|user32.dll|advapi32.dll|api-ms-win-*) ;;
        *) echo "$exe needs $dll, which Windows does not ship" >&2; exit 1 ;;
      esac
    done
  done
}


# ---- tests under wine ---------------------------------------------------------
# Tests that run host programs only (the table oracles, the browser, the
# hostile lists, the docs and the catalog checks): the Linux build runs them.
host_only='^(ksx_oracle|ksx_tables_.*|netloom_browser|hostile_lists|docs_.*|man_pages_.*|message_catalogs)$'
passed=0 skipped=0

# wine_tests <arch> <LANG> <code page>
wine_tests() {
  local arch=$1 lang=$2 page=$3 start=$SECONDS
  local oracle=$out/oracle-$arch-$page
  rm -rf "$oracle" && mkdir -p "$oracle"
  echo "== tests of $arch under wine, ANSI code page $page"
  local log=$out/$arch/Testing/Temporary/LastTest.log report=$out/tests-$arch-$page.log
  # wine's display language follows the locale as its ANSI code page does.
  local -a env=(LANG=$lang LC_ALL=$lang HALVANE_ORACLE_DIR="Z:$oracle" HALVANE_EXPECT_CODE_PAGE=$page
    HALVANE_EXPECT_DISPLAY_LANGUAGE=${lang%%_*})
  local n=0 s=0 first=0
  if ! env "${env[@]}" ctest --test-dir "$out/$arch" -j"$jobs" --timeout 900 -E "$host_only" --output-on-failure \
    >"$report" 2>&1; then
    # A test program that wine failed to start ends at once without a line
    # of output (seen once in many runs, in 0.02 s; it passed every time
    # after).  Only such a test runs once more.  A test that failed with
    # output of its own fails the stage, however a second run would go.
    local failed silent
    failed=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*)$/\1/p' "$report")
    silent=$(awk -v names=" $(echo $failed) " '
      /^[0-9]+\/[0-9]+ Test: / { name = $3 }
      /^Output:$/ { getline; body = 1; lines = 0; next }
      /^<end of output>$/ { if (body && lines == 0 && index(names, " " name " ")) print name; body = 0; next }
      body && NF { lines++ }' "$log")
    if [[ -z $failed || $(echo $failed) != "$(echo $silent)" ]]; then
      cat "$report"
      exit 1
    fi
    echo "   wine did not start $(echo $silent); running it once more"
    first=$(grep -a -o '^\[  PASSED  \] [0-9]*' "$log" | awk '{s += $4} END {print s + 0}')
    s=$(grep -a -o '^\[  SKIPPED \] [0-9]*' "$log" | awk '{s += $4} END {print s + 0}')
    env "${env[@]}" ctest --test-dir "$out/$arch" --timeout 900 -R "^($(echo $silent | tr ' ' '|'))\$" \
      --output-on-failure >>"$report" 2>&1 || { cat "$report"; exit 1; }
  fi
  n=$((first + $(grep -a -o '^\[  PASSED  \] [0-9]*' "$log" | awk '{s += $4} END {print s + 0}')))
  s=$((s + $(grep -a -o '^\[  SKIPPED \] [0-9]*' "$log" | awk '{s += $4} END {print s + 0}')))
  passed=$((passed + n)) skipped=$((skipped + s))
  # What xmllint and node check on Linux, over the files the programs wrote.
  local f checked=0
  for f in "$oracle"/*.xml; do
    [[ -e $f ]] || continue
    xmllint --noout "$f" || { echo "not well-formed: $f" >&2; exit 1; }
    checked=$((checked + 1))
  done
  for f in "$oracle"/*.js; do
    [[ -e $f ]] || continue
    node --check "$f" || { echo "script does not parse: $f" >&2; exit 1; }
    checked=$((checked + 1))
  done
  echo "   $n passed, $s skipped; $checked files checked with xmllint and node; $((SECONDS - start)) s"
}

# ---- the example site, Linux against Windows ------------------------------------
examples() {
  local arch=$1 loader=$2
  echo "== example site: $arch under wine against Linux"
  # The Linux programs of the same sources: those of HALVANE_LINUX_BIN when
  # given (tools/test.sh passes its first build's), else built here.
  local linux=${HALVANE_LINUX_BIN:-}
  if [[ -z $linux ]]; then
    cmake -S "$root" -B "$out/linux" -DCMAKE_BUILD_TYPE=Release -DHALVANE_TESTS=OFF >/dev/null
    cmake --build "$out/linux" -j"$jobs" >"$out/build-linux.log" 2>&1 || { tail -50 "$out/build-linux.log"; exit 1; }
    linux=$out/linux/bin
  fi
  local site
  for site in linux "$arch"; do
    rm -rf "$out/site-$site" && cp -r "$root/examples" "$out/site-$site"
  done
  # Each program with its demo argument, as tools/demo.sh runs them.
  local -a runs
  mapfile -t runs < <(awk '!/^#/ && NF { print $1, $5 }' "$root/programs.txt")
  local r
  for r in "${runs[@]}"; do
    set -- $r
    (cd "$out/site-linux" && "$linux/$1" "${@:2}" >/dev/null) || { echo "linux $r failed" >&2; exit 1; }
    (cd "$out/site-$arch" && "$loader" "$out/$arch/bin/$1.exe" "${@:2}" >/dev/null) ||
      { echo "$arch $r failed" >&2; exit 1; }
  done
  diff -r "$out/site-linux" "$out/site-$arch"
  echo "   $(find "$out/site-$arch" -type f | wc -l) files byte-identical"
}

# ---- zips ------------------------------------------------------------------------
pack() {
  local arch=$1 suffix=$2
  local name=halvane-${version:-dev}-$suffix
  local stage=$out/stage/$name
  rm -rf "$stage" && mkdir -p "$stage"
  cp "$out/$arch"/bin/*.exe "$stage/"
  # What to do after unzipping, in CR LF text that any Notepad shows, and the
  # guide as HTML pages (docs/index.html); no build files of the guide.
  cp "$root/docs/windows/README.txt" "$root/docs/windows/읽어보기.txt" "$stage/"
  sh "$root/docs/html.sh" "$stage/docs" >/dev/null
  cp -r "$root/examples" "$stage/examples"
  rm -f "$out/$name.zip"
  (cd "$out/stage" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
  echo "== $out/$name.zip"
  # The zip as an editor unpacks it: programs, read-mes, guide, examples.
  python3 "$root/tools/check_zip.py" "$out/$name.zip" "$root" | sed 's/^/   /'
}

# Whether a wine loader can run programs here (the 32-bit one needs a kernel
# with 32-bit support).  Where it cannot, the 32-bit test suite is not built.
runs() { "$1" cmd /c exit 0 >/dev/null 2>&1; }
i686_runs=OFF
runs "$wine32" && i686_runs=ON

build x86_64 "$wine64" ON
build i686 "$wine32" "$i686_runs"
# The project's version, as the package configuration has it.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$out/x86_64/CPackConfig.cmake" 2>/dev/null || true)

wine_tests x86_64 en_US.UTF-8 1252
wine_tests x86_64 ko_KR.UTF-8 949
examples x86_64 "$wine64"
if [[ $i686_runs == ON ]]; then
  wine_tests i686 en_US.UTF-8 1252
  wine_tests i686 ko_KR.UTF-8 949
  examples i686 "$wine32"
else
  echo "== i686: the 32-bit wine loader cannot run on this machine (a kernel without 32-bit support):"
  echo "   the 32-bit programs are built, checked for their DLLs and packed, not run"
fi
echo "wine: $passed passed, 0 failed, $skipped skipped"

pack x86_64 win64
pack i686 win32
