// The number conversions, which live with the settings whose texts they read.
#pragma once

#include "store/ValueNumbers.h"
