/*
 * Copies, appends and formats text into fixed buffers; the numbered forms only supply the size to
 * the two general routines.
 */
#include "shell/strings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CopyStringBounded(char* dst, size_t size, const char* src) {
    if (size == 0) {
        return;
    }
    // One byte is kept for the terminator: a size of 48 takes at most 47 bytes. A null source
    // counts as empty.
    size_t n = src ? strnlen(src, size - 1) : 0;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void AppendStringBounded(char* dst, size_t size, const char* src) {
    if (size == 0) {
        return;
    }
    // With 150 bytes used of 200, the copy gets a size of 50 and adds at most 49.
    size_t used = strnlen(dst, size - 1);
    CopyStringBounded(dst + used, size - used, src);
}

void CopyString48(char* dst, const char* src) {
    CopyStringBounded(dst, 48, src);
}
void CopyString100(char* dst, const char* src) {
    CopyStringBounded(dst, 100, src);
}
void CopyString200(char* dst, const char* src) {
    CopyStringBounded(dst, 200, src);
}
void AppendString200(char* dst, const char* src) {
    AppendStringBounded(dst, 200, src);
}
void CopyString256(char* dst, const char* src) {
    CopyStringBounded(dst, 256, src);
}
void AppendString256(char* dst, const char* src) {
    AppendStringBounded(dst, 256, src);
}
void CopyString512(char* dst, const char* src) {
    CopyStringBounded(dst, 512, src);
}

void FormatString256(char* dst, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Longer results are cut to 255 bytes plus the terminator.
    std::vsnprintf(dst, 256, format, args);
    va_end(args);
}
