// An empty program: its build precompiles the headers the test programs share (see
// tests/CMakeLists.txt).
int main() { return 0; }
