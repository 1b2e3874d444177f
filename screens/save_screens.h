#pragma once
// The save and load screens.
bool FreeSaveSystem();
