#!/usr/bin/env python3
"""Fails when a test of the build folder given as argument has no time limit of its own."""
import json
import subprocess
import sys

build = sys.argv[1]
listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
tests = json.loads(listing)["tests"]
missing = []
for test in tests:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    if float(properties.get("TIMEOUT", 0)) <= 0:
        missing.append(test["name"])
if not tests:
    sys.exit("no tests found in " + build)
if missing:
    sys.exit("tests without a TIMEOUT: " + ", ".join(missing))
print(f"{len(tests)} tests, each with a timeout")
