// Pictures of image files read away from the user-interface thread: the
// driver reads them, the layer keeps each answer for its window.
#include "platform/layer_state.h"

#include <map>
#include <optional>
#include <utility>

namespace win {

using namespace layer;

namespace {

struct PictureRequest {
    HWND window = 0;
    UINT message = 0;
    std::optional<ImageFile> read;  // once the driver has answered
};

std::map<int, PictureRequest>& requests() {
    static std::map<int, PictureRequest> all;
    return all;
}

int lastRequest = 0;

}  // namespace

namespace layer {

void forgetPictureReads(HWND hwnd) {
    auto& all = requests();
    for (auto it = all.begin(); it != all.end();) {
        if (it->second.window != hwnd) {
            ++it;
            continue;
        }
        const bool waiting = !it->second.read;
        const int request = it->first;
        it = all.erase(it);
        if (waiting) driver().cancelPicture(request);
    }
}

}  // namespace layer

void Driver::readPicture(int request, const std::string& path) { pictureRead(request, readImageFile(path, true)); }

int readPictureLater(HWND window, UINT message, const std::string& path) {
    if (!isWindow(window)) return 0;
    // Numbers count up and skip those still in use, as window handles do.
    do {
        lastRequest = lastRequest == 0x7FFFFFFF ? 1 : lastRequest + 1;
    } while (requests().count(lastRequest));
    const int request = lastRequest;
    requests()[request] = PictureRequest{window, message, std::nullopt};
    driver().readPicture(request, path);
    return request;
}

void pictureRead(int request, ImageFile read) {
    auto it = requests().find(request);
    if (it == requests().end() || it->second.read) return;
    it->second.read = std::move(read);
    postMessage(it->second.window, it->second.message, 0, request);
}

bool takePictureRead(int request, ImageFile& read) {
    auto it = requests().find(request);
    if (it == requests().end() || !it->second.read) return false;
    read = std::move(*it->second.read);
    requests().erase(it);
    return true;
}

}  // namespace win
