// The leak checker of a sanitizer build reads this. x265, under the HEIC
// coder's encoder, keeps a block it never frees; it is not the converter's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n";
}
