// Input on the saver window and its moving picture: end the saver, or ask for the password.
#pragma once

#include "platform/interface/SaverWindow.h"
#include "saver/SaverState.h"
#include "store/SettingKeys.h"

// Unless `ignoreKey` is on: end the saver, or open the password prompt when protected.
void EndOrAsk(Saver& saver, const FlagSetting& ignoreKey);
// The first move only records the position; a move away from it ends the saver or asks for the password.
void HandlePointerMove(Saver& saver, float x, float y);

// After the password prompt gives the saver its input back: the next move is a first move again.
void ForgetPointerMoves(SaverState& state);

// The input handlers of the window and of MainPicture.
void WireSaverInput(Saver& saver, platform::SaverEvents& events);
