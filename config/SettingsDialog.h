// The settings dialog, shown modeless when the program starts with /c.
#pragma once

void ShowSettingsDialog();
