/*
 * Clears the CPUID results, then refills them from leaves 0 to 2 unless the switch is on or CPUID
 * is absent; flipping the switch changes nothing until the next probe.
 */
#include "render/cpu.h"

#include <cpuid.h>
#include <cstring>

uint32_t g_CpuLeaf0[4] = {};
uint32_t g_CpuLeaf1[4] = {};
uint32_t g_CpuLeaf2[4] = {};
char g_CpuVendor[13] = {};
uint32_t g_CpuFeatures = 0;

static bool s_ForceNoMmx = false;

void CpuForceNoMmx(bool on) {
    s_ForceNoMmx = on;
}

void ProbeCpu() {
    std::memset(g_CpuLeaf0, 0, sizeof g_CpuLeaf0);
    std::memset(g_CpuLeaf1, 0, sizeof g_CpuLeaf1);
    std::memset(g_CpuLeaf2, 0, sizeof g_CpuLeaf2);
    std::memset(g_CpuVendor, 0, sizeof g_CpuVendor);
    g_CpuFeatures = 0;
    if (s_ForceNoMmx || __get_cpuid_max(0, nullptr) == 0) {
        return;
    }
    uint32_t* leaves[3] = {g_CpuLeaf0, g_CpuLeaf1, g_CpuLeaf2};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        uint32_t* r = leaves[leaf];
        __cpuid(leaf, r[0], r[1], r[2], r[3]);
    }
    // The vendor string is EBX, EDX, ECX of leaf 0.
    std::memcpy(g_CpuVendor + 0, &g_CpuLeaf0[1], 4);
    // EDX sits at index 3 and ECX at 2, hence the swapped order; byte 12 stays 0 and ends the
    // string.
    std::memcpy(g_CpuVendor + 4, &g_CpuLeaf0[3], 4);
    std::memcpy(g_CpuVendor + 8, &g_CpuLeaf0[2], 4);
    g_CpuFeatures = g_CpuLeaf1[3];
}
