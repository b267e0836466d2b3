/*
 * Decodes an OpenEXR file held in memory for the sole purpose of seeing whether decoding throws.
 * The exported C function hands the bytes to missingPixels, which reads them through a Bytes
 * stream and gives back an empty string or the reason. That text is then copied into the caller's
 * buffer, so no C++ type has to cross the module's boundary.
 */
#include "converter/modules/openexr_pixels.h"

#include <Iex.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfThreading.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The file's bytes, already in memory, as OpenEXR reads a stream.
class Bytes : public Imf::IStream {
public:
    explicit Bytes(std::string_view bytes) : Imf::IStream("input"), bytes_(bytes) {}
    bool read(char c[], int n) override {
        // The position stays at or below the size, so the subtraction cannot wrap. With 10 bytes
        // and the position at 8, a read of 4 finds 2 left and throws.
        if (n < 0 || bytes_.size() - at_ < std::size_t(n)) {
            at_ = bytes_.size();
            throw IEX_NAMESPACE::InputExc("the file ends inside its pixel data");
        }
        std::memcpy(c, bytes_.data() + at_, std::size_t(n));
        at_ += std::size_t(n);
        return at_ < bytes_.size();
    }
    uint64_t tellg() override { return at_; }
    // Seeking past the end stops at the end, which keeps the subtraction in read valid; the next
    // read of one byte or more then throws.
    void seekg(uint64_t pos) override { at_ = pos < bytes_.size() ? std::size_t(pos) : bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::string missingPixels(std::string_view bytes, KalvineWithinLimits within) {
    Bytes stream(bytes);
    std::unique_ptr<Imf::InputFile> file;
    try {
        file = std::make_unique<Imf::InputFile>(stream, Imf::globalThreadCount());
    } catch (const std::exception&) {
        // A file that cannot be opened counts as nothing missing, so the C function returns 0 for
        // it.
        return {};
    }
    try {
        const Imath::Box2i window = file->header().dataWindow();
        // Widened before subtracting, as the corners are ints and a window spanning most of their
        // range would overflow. Corners 0 and 99 give 100.
        const long long width = (long long)window.max.x - window.min.x + 1,
                        height = (long long)window.max.y - window.min.y + 1;
        const Imf::ChannelList& channels = file->header().channels();
        if (width <= 0 || height <= 0 || !within((unsigned long long)width, (unsigned long long)height) ||
            channels.begin() == channels.end())
            return {};
        // One row of one channel, written over for every line: reading the
        // data is the point, not keeping it.
        std::vector<float> row(static_cast<std::size_t>(width));
        Imf::FrameBuffer frame;
        // OpenEXR finds a pixel at base + x * xStride + y * yStride. The base is moved back by
        // min.x so that the first column lands on row[0], and the y stride of 0 puts each line on
        // the same row.
        frame.insert(channels.begin().name(),
                     Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(row.data() - window.min.x), sizeof(float), 0));
        file->setFrameBuffer(frame);
        file->readPixels(window.min.y, window.max.y);
    } catch (const std::exception& e) {
        // Its message names the stream first: 'Error reading pixel data from image file "input". '.
        const std::string what = e.what();
        // The 3 skips the closing quote, the full stop and the space.
        const std::size_t named = what.find("\". ");
        return named == std::string::npos ? what : what.substr(named + 3);
    }
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kalvine_missing_exr_pixels(const char* bytes, std::size_t size,
                                                                                 KalvineWithinLimits within,
                                                                                 char* reason, std::size_t capacity) {
    std::string missing;
    try {
        missing = missingPixels(std::string_view(bytes, size), within);
    } catch (...) {
        missing = "its pixel data cannot be read";
    }
    if (missing.empty()) return 0;
    if (capacity > 0) {
        // One byte is kept for the terminator. A capacity of 0 leaves the buffer untouched, yet
        // the result is still 1.
        const std::size_t n = std::min(missing.size(), capacity - 1);
        std::memcpy(reason, missing.data(), n);
        reason[n] = '\0';
    }
    return 1;
}
