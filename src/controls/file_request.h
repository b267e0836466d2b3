// The one file-dialog request and file-name buffer shared by every place
// that browses for a file (main dialog, path dialog, Colour dialog); each use
// fills every field anew. The buffer holds a whole path of this system.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <utility>
#include <vector>

namespace controls {

extern win::OPENFILENAME fileRequest;
extern char fileNameBuffer[4096];

// Fills fileRequest anew (the name buffer emptied) for the given owner, title,
// flags, filter pairs and first filter (1-based).
void prepareFileRequest(win::HWND owner, const char* title, win::DWORD flags,
                        std::vector<std::pair<std::string, std::string>> filters, win::DWORD filterIndex);
// The same with the image filters (bitmaps, GIF, PCX, TIFF, all files), GIF first.
void prepareImageFileRequest(win::HWND owner, const char* title, win::DWORD flags);

}  // namespace controls
