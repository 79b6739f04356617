#include <cstdio>
int main() { std::puts("tiltscape"); return 0; }
