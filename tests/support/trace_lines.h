/*
 * Splits a text at its newlines: "a\n\nb\n" gives "a", "" and "b", with no empty line after a
 * final newline.
 */
#pragma once
// The lines of a player trace.
#include <string>
#include <vector>

inline std::vector<std::string> TraceLines(const std::string& trace) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        if (end == std::string::npos) {
            end = trace.size();
        }
        lines.push_back(trace.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}
