// Message boxes, file requests and help, handed to the driver. A message box
// or file request is modal: its owner takes no input while it runs.
#include "base/utf8.h"
#include "platform/layer_state.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace win {

using namespace layer;

namespace {

// Disables the owner's top-level window for the length of a request and
// gives back the focus afterwards.
class ModalOwner {
public:
    explicit ModalOwner(HWND owner) : owner_(topLevelOf(owner)), focus_(getFocus()) {
        if (owner_ && isWindowEnabled(owner_)) {
            enableWindow(owner_, false);
            disabled_ = true;
        }
    }
    ~ModalOwner() {
        if (disabled_ && isWindow(owner_)) enableWindow(owner_, true);
        if (focus_ && isWindow(focus_) && getFocus() != focus_) setFocus(focus_);
    }
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

private:
    HWND owner_;
    HWND focus_;
    bool disabled_ = false;
};

bool fileRequest(OPENFILENAME& request, bool save) {
    FileAnswer answer;
    {
        ModalOwner modal(request.hwndOwner);
        answer = driver().fileDialog(request, save);
    }
    if (!answer) return false;
    const std::string& path = *answer;
    // A path that does not fit the buffer fails the request, as on the
    // original system: a cut path would name another file.
    if (!request.lpstrFile || request.nMaxFile == 0 || path.size() + 1 > request.nMaxFile) return false;
    base::copyText(request.lpstrFile, request.nMaxFile, path);
    std::filesystem::path p(path);
    if (request.lpstrFileTitle && request.nMaxFileTitle > 0)
        base::copyText(request.lpstrFileTitle, request.nMaxFileTitle, p.filename().string());
    if (!(request.Flags & OFN_NOCHANGEDIR) && p.has_parent_path()) {
        std::error_code ec;
        std::filesystem::current_path(p.parent_path(), ec);  // a failure leaves the directory as it was
    }
    return true;
}

}  // namespace

int messageBox(HWND owner, std::string_view text, std::string_view caption, UINT style) {
    ModalOwner modal(owner);
    return driver().messageBox(owner, std::string(text), std::string(caption), style);
}

bool getOpenFileName(OPENFILENAME& request) { return fileRequest(request, false); }

bool getSaveFileName(OPENFILENAME& request) { return fileRequest(request, true); }

bool winHelp(HWND, std::string_view helpFile, UINT command, DWORD data) {
    driver().help(std::string(helpFile), command, data);
    return true;
}

}  // namespace win

namespace win {

void setClipboardText(std::string_view text) { driver().setClipboardText(std::string(text)); }

}  // namespace win
