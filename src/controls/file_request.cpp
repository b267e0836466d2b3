// The file-dialog request shared by every Browse button.
#include "controls/file_request.h"

#include "platform/win_api.h"

namespace controls {

// Sets up the one request and name buffer that all browsing shares; the image variant only
// supplies its filter list and passes the rest on. A chosen path must be copied out before the
// next preparation, which empties the buffer.
win::OPENFILENAME fileRequest;
char fileNameBuffer[4096] = "";

void prepareFileRequest(win::HWND owner, const char* title, win::DWORD flags,
                        std::vector<std::pair<std::string, std::string>> filters, win::DWORD filterIndex) {
    // Assigning a fresh value first keeps fields not set below from carrying over from the
    // previous use.
    fileRequest = win::OPENFILENAME{};
    fileRequest.lStructSize = 72;
    fileRequest.hwndOwner = owner;
    fileRequest.hInstance = 0;
    fileRequest.filters = std::move(filters);
    fileRequest.nFilterIndex = filterIndex;
    fileNameBuffer[0] = '\0';  // the dialog starts with no name
    fileRequest.lpstrFile = fileNameBuffer;
    fileRequest.nMaxFile = sizeof fileNameBuffer;
    fileRequest.lpstrFileTitle = nullptr;
    fileRequest.nMaxFileTitle = 512;
    fileRequest.lpstrTitle = title;
    fileRequest.Flags = flags;
}

void prepareImageFileRequest(win::HWND owner, const char* title, win::DWORD flags) {
    // The index counts from 1, so 2 selects the GIF pair; reordering the list means changing it
    // too.
    prepareFileRequest(owner, title, flags,
                       {{"Bitmaps (*.BMP)", "*.BMP"},
                        {"GIF files (*.GIF)", "*.GIF"},
                        {"PCX files (*.PCX)", "*.PCX"},
                        {"TIFF files (*.TIF)", "*.TIF"},
                        {"All files (*.*)", "*.*"}},
                       2);
}

}  // namespace controls
