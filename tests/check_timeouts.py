#!/usr/bin/env python3
"""Fails when a test of the build folder given as argument has no time limit of its own, or
does not belong to exactly one part (the labels that scripts/test.sh --only runs)."""
import json
import subprocess
import sys

PARTS = {"unit", "gl", "gtk", "e2e", "format", "fuzz"}

build = sys.argv[1]
listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
tests = json.loads(listing)["tests"]
if not tests:
    sys.exit("no tests found in " + build)
problems = []
for test in tests:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    if float(properties.get("TIMEOUT", 0)) <= 0:
        problems.append(test["name"] + ": no TIMEOUT")
    parts = [label for label in properties.get("LABELS", []) if label in PARTS]
    if len(parts) != 1:
        problems.append(f"{test['name']}: {len(parts)} parts among its labels, one of "
                        f"{', '.join(sorted(PARTS))} expected")
if problems:
    sys.exit("\n".join(problems))
print("every test has a timeout and one part")
