#!/usr/bin/env python3
"""Checks a Windows zip as an editor unpacks it.

    check_zip.py ZIP SOURCE_DIR

Fails (status 1, one line per fault) unless the zip holds one folder with
  - every program of programs.txt as NAME.exe;
  - README.txt and 읽어보기.txt as docs/windows has them, the Korean name
    marked as UTF-8 in the zip, so that Explorer and 7-Zip show it as it is;
  - the HTML guide: docs/index.html and each page of the guide, English
    and Korean;
  - the example site as examples/ has it;
and no file that only builds something (CMake files, scripts, the guide's
Markdown sources and the parts the manual pages are made from).
"""

import os
import re
import sys
import zipfile

UTF8_NAME_FLAG = 0x800
BUILD_FILE = re.compile(r"(^|/)(CMakeLists\.txt|[^/]*\.(cmake|inc|sh|awk|lua|py|md))$")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    zip_path, source = sys.argv[1], sys.argv[2]
    faults = []
    with zipfile.ZipFile(zip_path) as archive:
        infos = {info.filename: info for info in archive.infolist()}
        files = [name for name in infos if not name.endswith("/")]
        tops = {name.split("/", 1)[0] for name in infos}
        if len(tops) != 1:
            faults.append("not one folder at the top: %s" % ", ".join(sorted(tops)))
        top = sorted(tops)[0]

        def inside(name):
            return top + "/" + name

        with open(os.path.join(source, "programs.txt"), encoding="utf-8") as f:
            programs = [line.split()[0] for line in f if line.strip() and not line.startswith("#")]
        for program in programs:
            if inside(program + ".exe") not in infos:
                faults.append("no %s.exe" % program)

        for readme in ("README.txt", "읽어보기.txt"):
            info = infos.get(inside(readme))
            if info is None:
                faults.append("no %s at the top" % readme)
                continue
            with open(os.path.join(source, "docs", "windows", readme), "rb") as f:
                if archive.read(info) != f.read():
                    faults.append("%s differs from docs/windows/%s" % (readme, readme))
            if not readme.isascii() and not info.flag_bits & UTF8_NAME_FLAG:
                faults.append("%s: the name is not marked as UTF-8" % readme)

        pages = ["index.html"]
        for folder in ("", "ko/"):
            pages += [folder + name[:-3] + ".html"
                      for name in os.listdir(os.path.join(source, "docs", folder)) if name.endswith(".md")]
        for page in pages:
            if inside("docs/" + page) not in infos:
                faults.append("no docs/%s" % page)

        examples = os.path.join(source, "examples")
        for folder, _, names in os.walk(examples):
            for name in names:
                relative = os.path.relpath(os.path.join(folder, name), examples).replace(os.sep, "/")
                if inside("examples/" + relative) not in infos:
                    faults.append("no examples/%s" % relative)

        for name in files:
            if BUILD_FILE.search(name[len(top) + 1:]):
                faults.append("a build file: %s" % name)

    for fault in faults:
        print("%s: %s" % (os.path.basename(zip_path), fault))
    if faults:
        sys.exit(1)
    print("%s: %d files, every program, both read-mes, the HTML guide and the examples"
          % (os.path.basename(zip_path), len(files)))


if __name__ == "__main__":
    main()
