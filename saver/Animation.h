// The animation: one step every 10 ms by the method that "Method" names at that tick.
#pragma once

#include "saver/SaverState.h"

// The three forms of the edge event, one for each method that has edges.
enum class EdgeForm { Bounce, Horizontal, Vertical };

void AnimationTick(Saver& saver);
void BounceStep(Saver& saver);
void RandomStep(Saver& saver);
void VerticalStep(Saver& saver);
void HorizontalStep(Saver& saver);

// Shows the second picture while the edge sound plays, or for "Time4Pic2" seconds, then the main picture.
void EdgeEvent(Saver& saver, EdgeForm form);
