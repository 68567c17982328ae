// The commands that read JSON reports: `simulate merge FILE...` checks the JSON lines of a
// run's shards against each other and prints the summary one run would print (with --json the
// run's JSON lines, in game order, and its summary); `simulate compare A B` tells whether the
// win rates of each personality in two runs' summaries differ beyond chance.
#pragma once

// Each takes the arguments after its command's name and returns the exit code: 0, 1 when a
// file is refused, 2 on bad usage.
int mergeCommand(int argc, char** argv);
int compareCommand(int argc, char** argv);
