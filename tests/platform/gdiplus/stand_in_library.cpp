// A shared library that takes a codec library's run-time name but has none of its calls.
extern "C" __attribute__((visibility("default"))) int VantrelStandInLibrary() { return 0; }
