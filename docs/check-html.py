"""Checks the HTML guide that html.sh made: every page is UTF-8 and names its
language, and every link between the pages, with its #anchor, and every
picture leads to something that is there. A heading renamed in one page
breaks the links to it from the others, which only this shows.
Usage: python3 check-html.py OUTDIR"""
import html
import os
import re
import sys

root = sys.argv[1]
pages = {}
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith(".html"):
            path = os.path.normpath(os.path.join(folder, name))
            with open(path, encoding="utf-8") as f:
                pages[path] = f.read()

faults = []
if os.path.join(os.path.normpath(root), "index.html") not in pages:
    faults.append("no index.html at the top")
anchors = {path: {html.unescape(a) for a in re.findall(r'\sid="([^"]*)"', text)}
           for path, text in pages.items()}
for path, text in sorted(pages.items()):
    if '<meta charset="utf-8"' not in text:
        faults.append(f"{path}: does not declare UTF-8")
    if not re.search(r'<html[^>]* lang="(en|ko)"', text):
        faults.append(f"{path}: names no language")
    for kind, target in re.findall(r'<(a href|img src)="([^"]*)"', text):
        target = html.unescape(target)
        if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
            continue
        file, _, anchor = target.partition("#")
        linked = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
        if not os.path.isfile(linked):
            faults.append(f"{path}: {target} leads nowhere")
        elif anchor and linked in anchors and anchor not in anchors[linked]:
            faults.append(f"{path}: {target} names no heading of {os.path.basename(linked)}")
for fault in faults:
    print(fault)
print(f"{len(pages)} pages, {len(faults)} faults")
sys.exit(1 if faults else 0)
