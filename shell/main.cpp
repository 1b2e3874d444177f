// The game program: runs the game in the current folder (or beside the program).
#include "shell/startup.h"

int main(int, char** argv) {
    return HanamiMain(argv[0]);
}
