// A photograph converted in rows of 8-bit samples, never held whole
// (streamed.cpp): a JPEG or PNG to a JPEG or a TIFF of LZW, perhaps scaled,
// with nothing else asked for.
#pragma once

#include "converter/pipeline/convert.h"

#include <string>

namespace kalvine {

// Converts `input` into `output` this way, the file the library's way
// would write, and fills `result`; false, having written nothing, where the
// request, the file or the coder's choices ask for the library's way.
bool convertStreamed(const Request& request, const OutputPlan& plan, const std::string& input,
                     const std::string& output, FileResult& result);

// How many files this process has converted this way.
unsigned streamedConversions();

}  // namespace kalvine
