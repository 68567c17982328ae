// Random world events: alien attacks, morale, economy and artifacts, revolts.
#pragma once

void alienAttack(int& messageCounter);
void moraleEvents(int& messageCounter);
void economyEvent(int& messageCounter);
void revoltEvent(int& messageCounter);
