#include "converter/image/viewer.h"

#include "converter/system/library.h"

#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kalvine {

unsigned screenHeight(unsigned width) {
    switch (width) {
    case 320:
        return 200;
    case 360:
        return 480;
    case 1280:
        return 1024;
    default:
        return width * 3 / 4;
    }
}

Magick::Image viewCopy(const Magick::Image& written, const ViewRequest& request) {
    Magick::Image view(written);
    const bool scaled = request.mode == ViewMode::Scaled || request.mode == ViewMode::TrueColourScaled;
    const bool trueColour = request.mode == ViewMode::TrueColourPlain || request.mode == ViewMode::TrueColourScaled;
    if (scaled && request.width > 0) {
        view.filterType(Magick::TriangleFilter);
        view.resize(Magick::Geometry(request.width, screenHeight(request.width)));  // within the screen, aspect kept
    }
    if (!trueColour && view.totalColors() > 256) {
        view.quantizeColors(256);
        view.quantizeDither(true);
        view.quantize();
    }
    view.page(Magick::Geometry(0, 0, 0, 0));
    return view;
}

namespace {

// Holds the user's view lock while it lives; without a runtime directory
// there is no lock to take and windows may open side by side.
class WindowTurn {
public:
    WindowTurn() {
        const char* dir = std::getenv("XDG_RUNTIME_DIR");
        if (!dir || *dir != '/') return;
        const std::string path = std::string(dir) + "/kalvine-view.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~WindowTurn() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    WindowTurn(const WindowTurn&) = delete;
    WindowTurn& operator=(const WindowTurn&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::string whyNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? "" : "no display to view the image on";
}

std::string showImage(const Magick::Image& view, const ViewRequest& request) {
    if (std::string why = whyNoDisplay(); !why.empty()) return why;
    const std::string display = std::getenv("DISPLAY");
    // One window at a time: within the process, and across the processes of
    // a batch through a lock file of the user's own runtime directory.
    static std::mutex oneWindow;
    std::lock_guard lock(oneWindow);
    const WindowTurn turn;
    try {
        Magick::Image shown(view);
        // The display takes the window's place from the page geometry.
        if (request.offset) {
            // Appended, not prefixed: GCC 12's optimiser sees an overlap in "+" + string that is not there.
            std::string at(1, '+');
            at += std::to_string(request.x) + "+" + std::to_string(request.y);
            shown.page(Magick::Geometry(at));
        }
        shown.modifyImage();
        // The window's title names the file the image was read from.
        MagickCore::Image* im = shown.image();
        MagickCore::CopyMagickString(im->magick_filename, im->filename, MaxTextExtent);
        // The library's own call, for its answer: Magick++'s display() passes
        // over a display that cannot be opened without a word.
        if (MagickCore::DisplayImages(shown.constImageInfo(), shown.image()) == MagickCore::MagickFalse)
            return "the display " + display + " cannot be opened";
    } catch (const Magick::Exception& e) {
        return "the image could not be shown: " + libraryReason(e);
    }
    return "";
}

}  // namespace kalvine
