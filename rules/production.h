// Production: each planet spends its output by its plan.
#pragma once

void runProduction(int& messageCounter);
