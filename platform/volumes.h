#pragma once
// Volume labels to mount points: /dev/disk/by-label joined with /proc/self/mountinfo.
#include <string>
#include <vector>

struct VolumeInfo {
    std::string label;      // exact label bytes (udev's \xNN escapes decoded)
    std::string mountPoint; // absolute folder where the volume is mounted
};

// Mounted volumes that carry a label, in the order of the label folder (sorted by name).
std::vector<VolumeInfo> ListVolumes();
// Test seam: other sources for the label folder and the mount table.
void VolumesSetSources(const std::string& byLabelFolder, const std::string& mountInfoFile);
