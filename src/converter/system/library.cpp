#include "converter/system/library.h"

#include "converter/system/large_blocks.h"
#include "converter/system/memory_budget.h"
#include "converter/system/private_folder.h"
#include "converter/system/quoted.h"

#include <magick/MagickCore.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace kalvine {
namespace {

// The library takes the first value it finds of each policy name, and looks
// in MAGICK_CONFIGURE_PATH first: a policy of our own there makes the
// converter's limits the real ones, whatever Debian's policy or a user's own
// says (the library lets a program lower a policy's limits, never raise
// them): the policy's width and height are those a header may have, the
// program then sets the converter's own. Its empty temporary path leaves the library's temporary files to
// MAGICK_TEMPORARY_PATH, the private folder, where another policy would send
// them elsewhere. The other rules of those policies (coders refused) stand.
std::string policyText() {
    auto rule = [](const char* name, unsigned long long value) {
        return std::string("  <policy domain=\"resource\" name=\"") + name + "\" value=\"" + std::to_string(value) +
               "\"/>\n";
    };
    return "<policymap>\n"
           "  <policy domain=\"resource\" name=\"temporary-path\" value=\"\"/>\n"
           "  <policy domain=\"system\" name=\"max-memory-request\" value=\"" +
           std::to_string(kMaxRequest) + "\"/>\n" + rule("width", kHeaderSide) + rule("height", kHeaderSide) +
           rule("area", kMaxArea) + rule("memory", kMaxMemory) + rule("map", kMaxMap) + rule("disk", kMaxDisk) +
           "</policymap>\n";
}

void useOwnPolicy() {
    const std::string& folder = privateFolder();
    if (folder.empty()) return;
    std::ofstream(folder + "/policy.xml") << policyText();
    const char* others = std::getenv("MAGICK_CONFIGURE_PATH");
    const std::string path = others && *others ? folder + ":" + others : folder;
    ::setenv("MAGICK_CONFIGURE_PATH", path.c_str(), 1);
    ::setenv("MAGICK_TEMPORARY_PATH", folder.c_str(), 1);
}

}  // namespace

void initializeLibrary(const char* argv0) {
    static std::once_flag once;
    std::call_once(once, [argv0] {
        useOwnPolicy();
        Magick::InitializeMagick(argv0);
        mapLargeBlocks();
        Magick::ResourceLimits::width(kMaxWidth);
        Magick::ResourceLimits::height(kMaxHeight);
        Magick::ResourceLimits::area(kMaxArea);
        Magick::ResourceLimits::memory(pixelMemoryFor(memoryRoom(), kMaxMemory));
        Magick::ResourceLimits::map(kMaxMap);
        Magick::ResourceLimits::disk(kMaxDisk);
        Magick::ResourceLimits::listLength(16);
    });
}

unsigned long long pixelMemory() { return MagickCore::GetMagickResourceLimit(MagickCore::MemoryResource); }

unsigned long long pixelsOnDisk() { return MagickCore::GetMagickResource(MagickCore::DiskResource); }

std::string spillWarning() {
    const unsigned long long disk = pixelsOnDisk();
    if (disk == 0) return {};
    const MemoryRoom& room = memoryRoom();
    std::string why = "past the " + sizeText(pixelMemory()) + " of pixel memory this process has";
    if (pixelMemory() < kMaxMemory) why += ", of the " + sizeText(room.bytes) + " it may use (" + room.source + ")";
    return "its pixels went to disk (" + sizeText(disk) + "): " + why;
}

std::string sizeOverLimits(unsigned long long width, unsigned long long height) {
    if (width > kMaxWidth)
        return std::to_string(width) + " pixels wide is over the " + std::to_string(kMaxWidth) + " limit";
    if (height > kMaxHeight)
        return std::to_string(height) + " pixels high is over the " + std::to_string(kMaxHeight) + " limit";
    if (width * height > kMaxArea)
        return std::to_string(width) + "x" + std::to_string(height) + " is " + std::to_string(width * height) +
               " pixels, over the " + std::to_string(kMaxArea >> 20) + " megapixel limit (" + std::to_string(kMaxArea) +
               " pixels)";
    return {};
}

HeaderLimits::HeaderLimits()
    : width_(MagickCore::GetMagickResourceLimit(MagickCore::WidthResource)),
      height_(MagickCore::GetMagickResourceLimit(MagickCore::HeightResource)) {
    Magick::ResourceLimits::width(kHeaderSide);
    Magick::ResourceLimits::height(kHeaderSide);
}

HeaderLimits::~HeaderLimits() {
    Magick::ResourceLimits::width(width_);
    Magick::ResourceLimits::height(height_);
}

std::string libraryReason(const Magick::Exception& e) {
    std::string s = e.what();
    if (const std::size_t at = s.find(" @ "); at != std::string::npos) s.erase(at);
    if (const std::size_t colon = s.find(": "); colon != std::string::npos && colon < 40) s.erase(0, colon + 2);
    // The quotes the library puts around a file name, empty when it read from memory.
    if (s.ends_with(" `'")) s.erase(s.size() - 3);
    // What the library says may hold what it read from the file.
    return printable(s);
}

std::string libraryVersion() {
    std::size_t number = 0;
    return MagickCore::GetMagickVersion(&number);
}

}  // namespace kalvine
