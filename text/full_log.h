#pragma once
// The full-screen message log.
bool FreeFullLog();
