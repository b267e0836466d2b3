// The leak checker of a sanitizer build reads this; what it passes over is
// not the converter's. x265, under the HEIC coder's encoder, keeps a block it
// never frees. Several of the library's readers keep what they allocated
// when they read a header alone (the Utah RLE reader its colour map, the PNM
// reader a string of 4 KiB, whose recorded stack ends at AcquireString), as
// the converter does once an image could not be read, to say which limit it
// is over. The tests' stacks are unwound the fast way, which stops inside the
// library, so the coders are passed over as a whole here; the fuzzers unwind
// whole stacks and name each reader (fuzz/lsan_suppressions.txt).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n"
           "leak:modules-Q16/coders/\n"
           "leak:AcquireString\n";
}
