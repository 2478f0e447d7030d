#!/bin/sh
# Regenerates the manual pages from their Markdown sources with pandoc.
# The generated pages are committed, so building and installing need no pandoc.
# Usage: sh docs/man/generate.sh   (from anywhere)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
command -v pandoc >/dev/null || { echo "generate.sh: pandoc is needed (apt-get install pandoc)" >&2; exit 1; }
# The Korean pages in ko/ have their own shared parts beside them.
for source in "$here"/*.[15].md "$here"/ko/*.[15].md; do
    page=${source%.md}
    dir=$(dirname "$source")
    # Splice the parts that every program page shares, then convert.
    awk -v options="$dir/common-options.inc" -v status="$dir/common-tail.inc" '
        function splice(file,  line) { while ((getline line < file) > 0) print line; close(file) }
        $0 == "<!-- options -->" { splice(options); next }
        $0 == "<!-- status -->" { splice(status); next }
        { print }' "$source" |
    pandoc -s -f markdown-tex_math_dollars -t man |
    awk -f "$here/tidy.awk" |
    case $dir in
        # pandoc writes every Hangul syllable as \[uXXXX]; man -k cannot read
        # a NAME line in that form, so the Korean pages are plain UTF-8 text
        # (man runs them through preconv, as it does any UTF-8 page).
        */ko) perl -CS -pe 's/\\\[u([0-9A-F]{4,5})\]/chr(hex($1))/ge' ;;
        *) cat ;;
    esac > "$page.tmp"
    mv "$page.tmp" "$page"
done
