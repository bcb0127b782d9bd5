#pragma once

#include "platform/interface/Window.h"

// Centres a window on the screen, unless it is minimised or maximised.
void CenterForm(platform::Window& form);
