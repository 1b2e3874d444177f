// Placeholder entry until start-up lands: the real sequence lives in shell/startup.
#include <cstdio>

int main() {
    std::fprintf(stderr, "hanami: start-up not built yet\n");
    return 1;
}
