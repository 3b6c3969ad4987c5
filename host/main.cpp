#include <cstdio>

int main() {
    std::puts("velvetmirror: demo not built yet");
    return 0;
}
