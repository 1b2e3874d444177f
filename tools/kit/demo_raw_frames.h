#pragma once
// The demo's raw frames, drawn from demo/pictures/raw_frames.txt and appended past the music
// of "data05.odn" (run after the sound archives are written).
#include <string>

// Does nothing when the description is missing.
bool BuildDemoRawFrames(const std::string& demoSourceDir, const std::string& outGameDir,
                        std::string* error);
