// The start-up floor of the engine benchmark: a C++ program that does nothing, linked
// statically like ewfind.
int main() { return 0; }
