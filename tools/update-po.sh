#!/usr/bin/env bash
# Brings the message catalogs up to date with the code:
#   bash tools/update-po.sh
# extracts every marked message of the programs into po/halvane.pot with
# xgettext, then merges the template into each translation (po/ko.po) with
# msgmerge.  New messages come in untranslated, changed ones as fuzzy: give
# them their Korean (Poedit, or any editor) and remove the fuzzy mark; the
# build then compiles the catalog into the programs.
#   bash tools/update-po.sh --template FILE   only writes the template to FILE
set -euo pipefail
cd "$(dirname "$0")/.."

# The functions that print a message take its English text as the argument
# named here; the text is translated where it is printed.  N_() marks a
# text that is stored first and printed later, translate() one translated
# on the spot.
keywords=(
  --keyword=N_ --keyword=translate:1
  --keyword=warning:1 --keyword=warningAt:3 --keyword=vwarningAt:3
  --keyword=note:1 --keyword=error:1 --keyword=refuse:1 --keyword=usageError:1
  --keyword=warn:1 --keyword=warnAt:2
)
# The flag tells xgettext (and msgfmt --check) that these are printf formats.
flags=(
  --flag=warning:1:c-format --flag=warningAt:3:c-format --flag=vwarningAt:3:c-format
  --flag=note:1:c-format --flag=error:1:c-format --flag=refuse:1:c-format
  --flag=usageError:1:c-format --flag=warn:1:c-format --flag=warnAt:2:c-format
)

template=po/halvane.pot
if [[ "${1:-}" == --template ]]; then template=$2; fi

# The programs' own sources; not the tests, which print nothing to a user.
find frontend scene menu ontology maps -name '*.cpp' -not -path '*/tests/*' \
  | LC_ALL=C sort > "$template.files"
xgettext --language=C++ --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file \
  --package-name=halvane --package-version=1.0.0 --msgid-bugs-address=halvane@arcavia.example \
  "${keywords[@]}" "${flags[@]}" --files-from="$template.files" --output="$template"
rm -f "$template.files"
if [[ "${1:-}" == --template ]]; then exit 0; fi

for po in po/*.po; do
  msgmerge --quiet --update --backup=none --sort-by-file "$po" "$template"
  msgfmt --check --statistics --output-file=/dev/null "$po"
done
