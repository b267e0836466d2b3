// kalvine: the bundled command-line image converter.
#include "converter/run.h"

int main(int argc, char** argv) { return kalvine::run(argc, argv); }
