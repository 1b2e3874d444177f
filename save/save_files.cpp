// Stand-in: the game in progress will be written to its save files here.
#include "save/save_files.h"

bool SaveToPath(const char*) {
    return false;
}

bool ReadSaveTime(FILE*, int32_t) {
    return true;
}
