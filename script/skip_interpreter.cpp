// Stand-in: the fast-skip interpreter (Ctrl held in the message modes) is not built yet; it will
// read and apply each command at its end state until a stop command, counting its commands
// against the frame's budget. Until then the frame driver runs the normal interpreter instead.
#include "script/script.h"

bool FastSkipBuilt() {
    return false;
}

int32_t RunSkipCommand() {
    return CMD_SKIP_STOP;
}
