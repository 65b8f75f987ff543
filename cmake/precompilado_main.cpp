// The holder of a kind of test's precompiled header: it has no code of its own.
int main() { return 0; }
