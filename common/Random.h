// The random generator: uniform over [0, 1), seeded from the time of day.
#pragma once

// Mixes `seed` into the generator's state, as Randomize does: the same seed twice does not repeat values.
void Randomize(double seed);
// The next value in [0, 1).
float Rnd();
