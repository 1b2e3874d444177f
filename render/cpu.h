#pragma once
// The processor probe. Only the MMX bit of g_CpuFeatures is read: without it every blend
// returns -1 and nothing is drawn.
#include <cstdint>

constexpr uint32_t CPU_FEATURE_MMX = 1u << 23;

// Leaves 0, 1 and 2 of CPUID (EAX, EBX, ECX, EDX each) and the vendor string, all 0 until
// ProbeCpu finds CPUID.
extern uint32_t g_CpuLeaf0[4];
extern uint32_t g_CpuLeaf1[4];
extern uint32_t g_CpuLeaf2[4];
extern char g_CpuVendor[13];
// Leaf 1 EDX.
extern uint32_t g_CpuFeatures;

// Stores the CPUID results when the processor reports a maximum leaf above 0, else leaves
// everything 0.
void ProbeCpu();
// Test switch: while on, ProbeCpu acts as on a processor without CPUID (everything 0, so
// no MMX).
void CpuForceNoMmx(bool on);
