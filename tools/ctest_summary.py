#!/usr/bin/env python3
"""Counts of one ctest run, read from its JUnit file (ctest --output-junit).

    python3 tools/ctest_summary.py RESULTS.xml [STAGE]

Prints the skipped tests with the reason each gave (GoogleTest's GTEST_SKIP
message), the failed ones, and one line "STAGE: N passed, N failed, N skipped"
that tools/test.sh gathers into its closing summary.  A test program that
holds several GoogleTest cases (the Windows suites run one program per test)
counts each of its cases.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def gtest_counts(output):
    """(passed, skipped) of one program's GoogleTest output, or None."""
    passed = re.search(r"^\[  PASSED  \] (\d+) tests?\.", output, re.M)
    if not passed:
        return None
    skipped = re.search(r"^\[  SKIPPED \] (\d+) tests?, listed below:", output, re.M)
    return int(passed.group(1)), int(skipped.group(1)) if skipped else 0


def skip_reasons(output):
    """The messages after each "file:line: Skipped" of GoogleTest."""
    return re.findall(r": Skipped\n(.*)", output)


def main():
    path = sys.argv[1]
    stage = sys.argv[2] if len(sys.argv) > 2 else "tests"
    passed = failed = skipped = 0
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name = case.get("name", "").split("  #")[0]
        output = case.findtext("system-out") or ""
        status = case.get("status")
        if case.find("failure") is not None or status == "fail":
            failed += 1
            print(f"   FAILED  {name}")
            continue
        counts = gtest_counts(output)
        reasons = skip_reasons(output)
        if status == "notrun" or case.find("skipped") is not None:
            skipped += counts[1] if counts else 1
            print(f"   skipped {name}: {'; '.join(reasons) or 'no reason given'}")
        elif counts and counts != (1, 0):
            passed += counts[0]
            skipped += counts[1]
            for reason in reasons:
                print(f"   skipped in {name}: {reason}")
        else:
            passed += 1
    print(f"{stage}: {passed} passed, {failed} failed, {skipped} skipped")


if __name__ == "__main__":
    main()
