#pragma once
// Bounded string routines: copy, append and format into fixed destinations. Each truncates
// at the destination size and always terminates; none writes past its destination.
#include <cstddef>

// The general forms behind the fixed-size family.
void CopyStringBounded(char* dst, size_t size, const char* src);
void AppendStringBounded(char* dst, size_t size, const char* src);

void CopyString48(char* dst, const char* src);
void CopyString100(char* dst, const char* src);
void CopyString200(char* dst, const char* src);
void AppendString200(char* dst, const char* src);
void CopyString256(char* dst, const char* src);
void AppendString256(char* dst, const char* src);
void FormatString256(char* dst, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CopyString512(char* dst, const char* src);
