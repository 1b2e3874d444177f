// The fast-skip interpreter. Until it is built the fast-skip run stops at once and the
// frame runs the normal interpreter instead.
#include "script/script.h"

int32_t RunSkipCommand() {
    return CMD_SKIP_STOP;
}
