// The game state at program start, before any window exists.
#pragma once

// In order: the event walk of GameMode 4 cleared, the send-fleet request at its defaults, the
// session's start-up values, the random generator seeded (the only seeding of the program),
// then the preferences file read over the names, types and options, the settings file of the
// additions read (the Events dialog's one-report setting comes from it); last the answer hooks
// of alliance proposals: human partners are asked in a message box, computer partners decide
// by their policy.
void initialiseProgramState();
