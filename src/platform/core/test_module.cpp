// A module for the module loader's tests: a function to be found, and one that the loader is to
// call in every module as it loads, which counts its calls.
namespace {
int told = 0;
}

extern "C" __attribute__((visibility("default"))) int quil_test_answer() { return 42; }
extern "C" __attribute__((visibility("default"))) void quil_test_tell() { ++told; }
extern "C" __attribute__((visibility("default"))) int quil_test_told() { return told; }
