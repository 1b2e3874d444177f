#include "script/rebuild.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/paths.h"

namespace {

constexpr int64_t LIST_LIMIT = 100;
constexpr int64_t LIST_LIMIT_DATA00 = 201;

bool SameName(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) {
            return false;
        }
    }
    return *a == *b;
}

// The lines the lookup may pass before it gives up, or -1 for no limit.
int64_t ListLimit(const char* list) {
    if (SameName(list, "data01.lst") || SameName(list, "data05.lst")) {
        return LIST_LIMIT;
    }
    if (SameName(list, "data00.lst")) {
        return LIST_LIMIT_DATA00;
    }
    return -1;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

int32_t FindListIndex(const char* name, const char* list, int32_t base) {
    if (name == nullptr || list == nullptr) {
        return -1;
    }
    FILE* opened = OpenDataFile(list, "rb");
    if (opened == nullptr) {
        return -1;
    }
    std::unique_ptr<FILE, FileCloser> file(opened);
    const int64_t limit = ListLimit(list);
    const size_t nameBytes = std::strlen(name);
    int64_t value = base;
    std::string line;
    for (;;) {
        // One line, however long, up to its line feed or the file's end.
        line.clear();
        int c = 0;
        bool any = false;
        while ((c = std::fgetc(file.get())) != EOF) {
            any = true;
            if (c == '\n') {
                break;
            }
            line.push_back(static_cast<char>(c));
        }
        if (!any) {
            return -1;
        }
        if (line.size() == nameBytes && std::memcmp(line.data(), name, nameBytes) == 0) {
            return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : -1;
        }
        ++value;
        if (limit >= 0 && value > static_cast<int64_t>(base) + limit) {
            return -1;
        }
        if (c == EOF) {
            return -1;
        }
    }
}
