#!/usr/bin/env python3
"""Reads the manual as text (groff, from the sources manual.pdf is typeset from) and
checks that every key of every schema appears in it as a word of its own: the member
names below "properties" and those that "required" and "optional" lists name, which
include keys that only a variant asks for. Prints each missing key; exits 1 when any
is missing."""
import argparse
import json
import re
import subprocess
import sys


def keys(node, found):
    if isinstance(node, dict):
        for name in node.get("properties", {}) if isinstance(node.get("properties"), dict) else {}:
            found.add(name)
        for listing in ("required", "optional"):
            if isinstance(node.get(listing), list):
                found.update(name for name in node[listing] if isinstance(name, str))
        for value in node.values():
            keys(value, found)
    elif isinstance(node, list):
        for value in node:
            keys(value, found)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--groff", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--schemas", nargs=3, required=True)
    parser.add_argument("--sources", nargs="+", required=True)
    arguments = parser.parse_args()
    # An argument vector, no shell: the file names are never interpreted.
    typeset = subprocess.run([arguments.groff, "-ms", "-t", "-Tutf8", *arguments.sources], cwd=arguments.work,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if typeset.returncode != 0:
        sys.exit("groff failed: " + typeset.stderr.decode("utf-8", "replace"))
    # The terminal device sets hyphens and minus signs as such; read them as typed.
    text = typeset.stdout.decode("utf-8", "replace").replace("\u2010", "-").replace("\u2212", "-")
    if "Command-file reference" not in text:
        sys.exit("the manual has no command-file reference")
    missing = []
    for path in arguments.schemas:
        with open(path, encoding="utf-8") as handle:
            schema = json.load(handle)
        for key in sorted(keys(schema, set())):
            if not re.search(r"(?<![A-Za-z0-9_])" + re.escape(key) + r"(?![A-Za-z0-9_])", text):
                missing.append("%s: %s" % (path, key))
    for entry in missing:
        print("not in the manual:", entry)
    print("%d keys missing from the manual" % len(missing))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
