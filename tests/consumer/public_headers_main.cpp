// The header check's program: the other translation units each include one
// public header; compiling them is the check.
int main() { return 0; }
