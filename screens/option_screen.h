#pragma once
// The option screen.
bool FreeOptionExImage();
