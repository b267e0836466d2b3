// The leak checker of a sanitizer build reads this. Fontconfig, under Qt's
// fonts, keeps allocations it never frees; they are not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
