#!/usr/bin/env python3
"""Checks the message catalogs against the code (a test of the suite).

    check_catalogs.py SOURCE_DIR

Fails (status 1, one line per fault) when
  - a message marked in the code has no Korean in po/ko.po, or only a
    fuzzy or empty one (it would be printed in English);
  - a .po file of po/ fails msgfmt --check;
  - a translation does not have the printf conversions of its English text
    in the same order and of the same type (the programs would print
    garbage or crash on it).
Needs xgettext and msgfmt (Debian's gettext).
"""

import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_catalog import read_po  # noqa: E402

# One printf conversion: flags, width, precision, length and type; "%%" is
# a plain percent sign and no conversion.
CONVERSION = re.compile(r"%(?:%|[-+ #0]*(\*|\d+)?(?:\.(\*|\d+))?(hh|h|ll|l|L|z|j|t)?([diouxXeEfFgGaAcspn]))")


def conversions(text):
    """The conversions of a format, each as (width, precision, length, type)."""
    found = []
    for m in CONVERSION.finditer(text):
        if m.group(0) == '%%':
            continue
        width, precision, length, kind = m.group(1), m.group(2), m.group(3), m.group(4)
        # The argument list is what must agree: a '*' takes an int, and the
        # length and type say what the argument is.  The flags and fixed
        # widths only change the look.
        found.append(('*' if width == '*' else '', '*' if precision == '*' else '', length or '', kind))
    return found


def placeholder_faults(entries, where):
    faults = []
    for entry in entries:
        korean = entry.get('msgstr', '')
        if entry['obsolete'] or not entry['msgid'] or not korean:
            continue
        english_args = conversions(entry['msgid'])
        korean_args = conversions(korean)
        if english_args != korean_args:
            faults.append(f"{where}: the translation of {entry['msgid']!r} has the conversions "
                          f"{korean_args}, not {english_args} in that order")
    return faults


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: check_catalogs.py SOURCE_DIR")
    source = sys.argv[1]
    faults = []
    po_dir = os.path.join(source, 'po')
    catalogs = sorted(name for name in os.listdir(po_dir) if name.endswith('.po'))
    if 'ko.po' not in catalogs:
        faults.append("po/ko.po is missing")
    for name in catalogs:
        path = os.path.join(po_dir, name)
        check = subprocess.run(['msgfmt', '--check', '--output-file=' + os.devnull, path],
                               capture_output=True, text=True)
        if check.returncode != 0:
            faults.append(f"msgfmt --check po/{name} failed:\n{check.stderr.strip()}")
        faults += placeholder_faults(read_po(path), f"po/{name}")

    with tempfile.TemporaryDirectory() as scratch:
        template = os.path.join(scratch, 'halvane.pot')
        subprocess.run(['bash', os.path.join(source, 'tools', 'update-po.sh'), '--template', template],
                       cwd=source, check=True)
        marked = [entry['msgid'] for entry in read_po(template) if entry['msgid']]
    if 'ko.po' in catalogs:
        korean = {}
        for entry in read_po(os.path.join(po_dir, 'ko.po')):
            if not entry['obsolete'] and 'fuzzy' not in entry['flags'] and entry.get('msgstr'):
                korean[entry['msgid']] = entry['msgstr']
        for msgid in marked:
            if msgid not in korean:
                faults.append(f"po/ko.po has no Korean for {msgid!r} (give it one, or run tools/update-po.sh "
                              "and translate what it brings in)")

    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"{len(marked)} marked messages, all translated; {len(catalogs)} catalog(s) checked")


if __name__ == '__main__':
    main()
