#pragma once

// Waits while processing window messages, so handlers keep running meanwhile. Survives midnight.
void WaitSeconds(float seconds);
