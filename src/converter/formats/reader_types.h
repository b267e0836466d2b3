// The desktop's names (MIME types) of the images the converter reads, for
// the desktop entry that lets a file manager offer the program for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

// The MIME type the desktop's shared database gives a coder's files; empty
// for a format the database has no name for.
std::string_view mimeTypeOfCoder(std::string_view coder);

// The MIME types of every coder read (readableCoders), each once, in the
// list's order.
std::vector<std::string> readerMimeTypes();

}  // namespace kalvine
