/*
 * Reads a stored trace whole and expects the new text to equal it byte for byte. In update mode
 * the file is replaced and nothing is compared.
 */
#pragma once
// Golden traces in tests/golden/: compared, or rewritten when HANAMI_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline void ExpectGoldenTrace(const std::string& name, const std::string& actual) {
    const std::string path = std::string(HANAMI_SOURCE_DIR) + "/tests/golden/" + name;
    const char* update = std::getenv("HANAMI_UPDATE_GOLDEN");
    // Another value, such as 0, still compares.
    if (update != nullptr && std::string(update) == "1") {
        // The name may hold subfolders, which the output stream would not create.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden trace " << path << " (run with HANAMI_UPDATE_GOLDEN=1)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "trace differs from " << path;
}
