#!/usr/bin/env python3
"""Checks that doc/developing.md names what exists: every path it names in backticks is
there, every test it names (Suite.Name) is defined in a test file named on its line or the
next (or, for "same file", the one named last before it), and every code name it gives in
backticks occurs in the sources. Prints each name that is missing; exits 1 when any is."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
PAGE = ROOT / "doc" / "developing.md"
PATH = re.compile(r"^(?:src|tests|cmake|doc|scripts)/[\w./-]*$|^[\w.-]+\.(?:txt|md|sh)$")
TEST = re.compile(r"^(?:\w+/)?([A-Z]\w*)\.([A-Z]\w*)$")
CODE = re.compile(r"^[A-Za-z_][\w:]*$")
# Words of the page set in code type that name no code: placeholders and options.
NOT_CODE = {"m_name"}


def sources():
    text = []
    for folder in ("src", "tests", "cmake"):
        for path in (ROOT / folder).rglob("*"):
            if path.suffix in (".h", ".cpp", ".cu", ".cmake", ".txt") and path.is_file():
                text.append(path.read_text(errors="replace"))
    text.append((ROOT / "CMakeLists.txt").read_text())
    return "\n".join(text)


def main():
    code = sources()
    missing = []
    lines = PAGE.read_text().splitlines()

    def test_files(line):
        names = re.findall(r"`([^`]+)`", line)
        return [n for n in names if PATH.match(n) and n.startswith("tests/") and n.endswith(".cpp")]

    last_test_file = None
    for number, line in enumerate(lines, 1):
        names = re.findall(r"`([^`]+)`", line)
        here = test_files(line) + (test_files(lines[number]) if number < len(lines) else [])
        candidates = here + ([last_test_file] if last_test_file else [])
        if test_files(line):
            last_test_file = test_files(line)[-1]
        for name in names:
            where = f"line {number}: {name}"
            if PATH.match(name):
                if not (ROOT / name).exists():
                    missing.append(where + " does not exist")
            elif TEST.match(name):
                suite, test = TEST.match(name).groups()
                pattern = rf"TEST\w*\(\s*{suite}\s*,\s*{test}\s*\)"
                if not any(re.search(pattern, (ROOT / f).read_text()) for f in candidates):
                    missing.append(f"{where} is not a test of {', '.join(candidates) or 'a file named there'}")
            elif CODE.match(name) and name not in NOT_CODE:
                word = name.split("::")[-1]
                if not re.search(rf"\b{re.escape(word)}\b", code):
                    missing.append(where + " occurs nowhere in the sources")
    for m in missing:
        print(m)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
