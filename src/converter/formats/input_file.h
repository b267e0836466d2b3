// An input file's bytes, read once: what the converter checks is what the
// library decodes. A large file that no one else may change, on a local
// file system, is mapped from the page cache (no fresh page to fill, as
// `convert` reads it); any other is read into memory of the converter's own.
#pragma once

#include <Magick++.h>

#include <memory>
#include <string>
#include <string_view>

namespace kalvine {

class InputFile {
public:
    // Throws an input error: not found, a directory, not a regular file, over the size limit, unreadable.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::string_view bytes() const { return bytes_; }
    // Whether the file was cut short while it was read (its owner truncated
    // it, or the disk failed): the bytes past the cut read as zeros.
    bool cut() const;
    bool mapped() const { return slot_ >= 0; }

private:
    std::unique_ptr<char[]> owned_;
    std::string_view bytes_;
    std::size_t mappedLength_ = 0;
    int slot_ = -1;
};

// Reads (or pings) an image from bytes that stay the caller's, as
// Magick::Image::read(const Blob&) does, with the same exceptions; of the
// images read, the one at `keep` is kept (the first when there are fewer).
void readImageBytes(Magick::Image& image, std::string_view bytes, bool ping = false, std::size_t keep = 0);

}  // namespace kalvine
