// Games played by several worker processes. Each worker takes the next game from a counter they
// share, so that a worker whose games end early takes more of them; the records come back
// through one pipe per worker in any order and are reported in game order.
//
// The workers end with the run: on SIGTERM, SIGINT or SIGHUP the parent ends every worker
// before it ends itself, a worker ends when its parent dies, and a worker that dies makes the
// run end with a message naming the game it was playing.
#pragma once

#include "tools/simulate_report.h"

// Plays the games of the run's shard in `run.jobs` processes into `report`; returns the exit
// code.
int playInWorkers(const Run& run, Report& report);
