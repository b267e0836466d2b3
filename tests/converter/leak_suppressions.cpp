// In a sanitizer build: what libraries keep allocated to the end of the
// process, not ours to free. libheif's HEVC encoder (x265) keeps one block.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
