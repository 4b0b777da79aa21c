#!/usr/bin/env python3
"""What a test run says about itself, from CTest's JUnit files: the tests
that failed their first try and passed their retry (each a fault not yet
found, with the first try's output), those that failed both, and every
skipped test with its reason (a whole CTest test, or a GoogleTest case
skipped inside one).

Usage: test_report.py FIRST.xml [RETRY.xml]"""
import re
import sys
import xml.etree.ElementTree as ElementTree

OUTPUT_KEPT = 6000  # characters of a first try's output, its end


def cases(path):
    """name -> (status, skip message, output) of each test in a JUnit file."""
    found = {}
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        skipped = case.find("skipped")
        output = case.findtext("system-out") or ""
        found[case.get("name")] = (case.get("status"), skipped.get("message") if skipped is not None else None,
                                   output)
    return found


def skip_reason(output):
    """The reason a skipped test gives: GoogleTest's skip message, else the
    last line that says skipped, else its last line."""
    told = re.search(r": Skipped\n(.*?)\n*\[  SKIPPED \]", output, re.S)
    if told and told.group(1).strip():
        return " ".join(told.group(1).split())
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for line in reversed(lines):
        if "skip" in line.lower():
            return line
    return lines[-1] if lines else "(it said nothing)"


def inner_skips(output):
    """GoogleTest cases skipped inside a test that ran: (case, reason)."""
    found = []
    for told in re.finditer(r"\[ RUN      \] (\S+)\n(.*?)\[  SKIPPED \] \1", output, re.S):
        found.append((told.group(1), skip_reason(told.group(0))))
    return found


def main(first_path, retry_path=None):
    first = cases(first_path)
    retry = cases(retry_path) if retry_path else {}
    failed_first = sorted(name for name, (status, _, _) in first.items() if status == "fail")
    passed_on_retry = [name for name in failed_first if retry.get(name, ("fail",))[0] == "run"]
    failed_both = [name for name in failed_first if name not in passed_on_retry]

    print(f"== tests that passed only on their retry: {len(passed_on_retry)} (each is a fault to find)")
    for name in passed_on_retry:
        print(f"-- {name}: its first try's output (the end)")
        print(first[name][2][-OUTPUT_KEPT:].rstrip())
    print(f"== tests that failed both tries: {len(failed_both)}")
    for name in failed_both:
        print(f"   {name}")
    skips = []
    for name, (status, message, output) in sorted(first.items()):
        if status == "notrun" and message is not None and name not in retry:
            skips.append((name, skip_reason(output)))
        elif status == "run":
            skips.extend((f"{name} ({case})", reason) for case, reason in inner_skips(output))
    print(f"== skipped: {len(skips)}")
    for name, reason in skips:
        print(f"   {name}: {reason}")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(*sys.argv[1:])
