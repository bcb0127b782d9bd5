// Background music: started while the window loads, started again each time it ends.
#pragma once

#include "saver/SaverState.h"

void StartMusicAtLoad(Saver& saver);
// The music player's completion notice.
void MusicDone(Saver& saver);
