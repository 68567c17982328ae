#!/usr/bin/env bash
# Builds the engine's benchmarks in a Release folder (build-release, or the folder given) and
# prints their headline figures side by side, each beside the floor it is measured against:
# the round step beside its least work and beside the copies of what changed, whole games with
# and without the checks, simulate with 1 job, 16 jobs and one job per core, its 1,000 games
# reported as JSON beside text, and a load beside zlib's inflate of the same file. The full output of each benchmark is kept in the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)" --target bench_ai_bench bench_saved_game_bench simulate >/dev/null
"$dir/bench/bench_ai_bench" --benchmark_filter='BM_RoundStep|BM_WholeGame|BM_SimulateJobs|BM_SimulateReport' \
  --benchmark_out="$dir/bench_ai.json" --benchmark_out_format=json >"$dir/bench_ai.txt" 2>&1
"$dir/bench/bench_saved_game_bench" --benchmark_filter='BM_LoadSavedGame' \
  --benchmark_out="$dir/bench_saved_game.json" --benchmark_out_format=json \
  >"$dir/bench_saved_game.txt" 2>&1
python3 - "$dir/bench_ai.json" "$dir/bench_saved_game.json" <<'PY'
import json, sys
runs = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        runs[b["name"]] = b
rows = []
for arg, label in (("0", "all seen"), ("1", "fog of war")):
    b = runs["BM_RoundStep/" + arg]
    rows.append((f"round step, {label}", f"{b['step_us']:.1f} us",
                 f"least work {b['least_work_us']:.2f} us", f"{b['x_least_work']:.1f} x"))
    rows.append(("", "", f"copies of what changed {b['changed_copies_us']:.2f} us",
                 f"{b['x_changed_copies']:.1f} x"))
floor = runs["BM_RoundStepMemoryFloor"]
rows.append(("memory floor of the layout", f"{floor['real_time']:.1f} us", "", ""))
on = runs["BM_WholeGame/1/iterations:10"]["games_per_s"]
off = runs["BM_WholeGame/0/iterations:10"]["games_per_s"]
rows.append(("whole games, one process", f"{on:.1f} games/s checks on", f"{off:.1f} games/s checks off", ""))
jobs = {n: b for n, b in runs.items() if n.startswith("BM_SimulateJobs/")}
one = jobs["BM_SimulateJobs/1/iterations:1/real_time"]["games_per_s"]
for name, b in sorted(jobs.items(), key=lambda kv: kv[1]["jobs"]):
    rows.append((f"simulate, {int(b['jobs'])} jobs", f"{b['games_per_s']:.1f} games/s", "1 job",
                 f"{b['games_per_s'] / one:.1f} x"))
text = runs["BM_SimulateReport/0/iterations:1/real_time"]["games_per_s"]
json_lines = runs["BM_SimulateReport/1/iterations:1/real_time"]["games_per_s"]
rows.append(("simulate 1000 games, --json", f"{json_lines:.1f} games/s", f"text {text:.1f} games/s",
             f"{json_lines / text:.2f} x"))
load = runs["BM_LoadSavedGame"]
rows.append(("load of a 46 KB save", f"{load['load_ms']:.2f} ms", f"inflate {load['inflate_ms']:.2f} ms",
             f"{load['x_inflate']:.2f} x"))
width = [max(len(r[i]) for r in rows) for i in range(4)]
for r in rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, width)).rstrip())
PY
