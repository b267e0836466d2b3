// The leak checker of a sanitizer build reads this; what it passes over is
// not the converter's. x265, under the HEIC coder's encoder, keeps a block it
// never frees. The library's PNM reader keeps a string of 4 KiB when it reads
// a header alone, as the converter does once an image could not be read, to
// say which limit it is over; the stack the checker records for it ends in
// the library at AcquireString (fuzz/lsan_suppressions.txt has it too).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n"
           "leak:AcquireString\n";
}
