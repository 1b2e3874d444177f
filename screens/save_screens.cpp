// Stand-in: the save and load screens will show slots and free their pictures here.
#include "screens/save_screens.h"

bool FreeSaveSystem() {
    return true;
}
