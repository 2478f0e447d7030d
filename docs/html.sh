#!/bin/sh
# Turns the user's guide (English and Korean) and the manual pages into HTML
# pages that open from disk in any browser, for the Windows zip:
#   OUTDIR/index.html          a page that leads to both guides
#   OUTDIR/README.html, ...    the English guide, one page per Markdown page
#   OUTDIR/ko/README.html, ... the Korean guide
#   OUTDIR/man/, OUTDIR/man/ko/  the manual pages, each with an index.html
# Links between the pages are rewritten from .md to .html.
# Needs pandoc (Debian: apt-get install pandoc); nothing else.
# Usage: sh docs/html.sh OUTDIR   (from anywhere; OUTDIR is made if need be)
set -eu
[ $# -eq 1 ] || { echo "usage: sh html.sh OUTDIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
command -v pandoc >/dev/null || { echo "html.sh: pandoc is needed (apt-get install pandoc)" >&2; exit 1; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
filter="$here/html-links.lua"

# page LANG SOURCE TARGET [FORMAT]: one standalone UTF-8 page, titled by the
# source's first heading (the manual pages by their file name).
page() {
    lang=$1 source=$2 target=$3 format=${4:-gfm}
    if [ "$format" = man ]; then
        title=$(basename "$source")
    else
        title=$(sed -n 's/^# //p' "$source" | head -n 1)
    fi
    mkdir -p "$(dirname "$target")"
    # The language goes in as a template variable: as metadata it makes
    # some pandoc versions load a broken Korean translation table.
    pandoc -s -f "$format" -t html5 --lua-filter="$filter" \
        -V lang="$lang" -M pagetitle="$title" -o "$target" "$source"
}

# manindex LANG FOLDER TITLE: the index page of a folder of manual pages.
manindex() {
    lang=$1 folder=$2 title=$3
    {
        printf '# %s\n\n' "$title"
        for html in "$folder"/*.[15].html; do
            name=$(basename "$html" .html)
            printf -- '- [%s(%s)](%s)\n' "${name%.*}" "${name##*.}" "$name.html"
        done
    } > "$folder/index.md"
    page "$lang" "$folder/index.md" "$folder/index.html"
    rm "$folder/index.md"
}

for source in "$here"/*.md; do
    page en "$source" "$out/$(basename "$source" .md).html"
done
for source in "$here"/ko/*.md; do
    page ko "$source" "$out/ko/$(basename "$source" .md).html"
done
for source in "$here"/man/*.[15]; do
    page en "$source" "$out/man/$(basename "$source").html" man
done
for source in "$here"/man/ko/*.[15]; do
    page ko "$source" "$out/man/ko/$(basename "$source").html" man
done
manindex en "$out/man" "Manual pages"
manindex ko "$out/man/ko" "설명서(man 페이지)"
cp "$here"/*.png "$out/"

# The page a double click opens: both guides, each named in its own language.
cat > "$out/index.md" <<'INDEX'
# Halvane 할바네

- [한국어 안내서](ko/README.md): 목록 파일 쓰는 법, 프로그램, 인코딩, 문제 해결,
  Windows에서 쓰기
- [User's guide in English](README.md): list formats, programs, encodings,
  troubleshooting
- [설명서(man 페이지)](man/ko/) · [Manual pages](man/)
INDEX
page ko "$out/index.md" "$out/index.html"
rm "$out/index.md"
