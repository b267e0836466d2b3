// What converting a file will cost in memory at its peak, known from its
// header before it is decoded: the library's pixels (in memory while the
// process's pixel memory holds them, else on disk), the decoder's own
// buffers, which no limit of the library's holds (OpenJPEG keeps every
// component as 32-bit samples: a 1 KB JPEG 2000 that declares 12000 x 8000
// takes 1.2 GB of them), the copies the operations make, and the
// encoder's.
#pragma once

#include "converter/command/request.h"
#include "converter/formats/image_header.h"
#include "converter/formats/output_plan.h"

#include <string>

namespace kalvine {

struct MemoryEstimate {
    bool known = false;            // the header was read
    unsigned long long bytes = 0;  // the peak, when known
};

// The peak of converting an image of that header from a file of `fileBytes`
// as the request and the plan say, with `pixelMemory` of pixel memory.
unsigned long long estimatePeak(const ImageHeader& header, unsigned long long fileBytes, const Request& request,
                                const OutputPlan& plan, unsigned long long pixelMemory);

// The same for a file, from its header.
MemoryEstimate estimateMemory(const std::string& path, const Request& request, const OutputPlan& plan,
                              unsigned long long pixelMemory);

}  // namespace kalvine
