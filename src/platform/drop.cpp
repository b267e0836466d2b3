// Files dropped on a window: which window takes them, and handing them over
// as WM_DROPFILES. A drag from a file manager arrives as a text/uri-list;
// only local files and folders are taken, never other URIs or plain text.
#include "base/utf8.h"
#include "base/windows1252.h"
#include "platform/layer_state.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

using namespace layer;

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isThisHost(std::string_view host) {
    if (host.empty() || equalIgnoringCase(host, "localhost")) return true;
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) != 0) return false;
    return equalIgnoringCase(host, name);
}

// The path of a file: URI of this machine; none for any other URI. A raw
// '?' or '#' would start a query or fragment, which no file manager sends.
std::optional<std::string> localPathOf(std::string_view uri) {
    if (!startsWithIgnoringCase(uri, "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !isThisHost(rest.substr(0, slash))) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '?' || c == '#') return std::nullopt;
        if (c != '%') {
            path += c;
            continue;
        }
        const int hi = i + 2 < rest.size() ? hexDigit(rest[i + 1]) : -1;
        const int lo = i + 2 < rest.size() ? hexDigit(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The program's texts are UTF-8 and its name fields one line: a name that
    // is not UTF-8, or holds a line break or another control character, could
    // not be typed there, shown whole or run.
    if (!base::isValidUtf8(path)) return std::nullopt;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return std::nullopt;
    return path;
}

// A drag asks at every move of the pointer; the list it carries is read once.
const std::optional<std::vector<std::string>>& pathsOfDrag(std::string_view uriList) {
    static std::string lastList;
    static std::optional<std::vector<std::string>> lastPaths;
    static bool read = false;
    if (!read || uriList != lastList) {
        lastList = std::string(uriList);
        lastPaths = localPathsOfUriList(uriList);
        read = true;
    }
    return lastPaths;
}

HWND targetFor(HWND under, std::size_t count) {
    if (count == 0 || !acceptsInput(under)) return 0;
    for (Window* w = find(under); w; w = isChild(w->info.hwnd) ? find(w->info.parent) : nullptr) {
        switch (w->dropAccept) {
        case DropAccept::None:
            continue;
        case DropAccept::One:
            return count == 1 ? w->info.hwnd : 0;
        case DropAccept::Many:
            return w->info.hwnd;
        }
    }
    return 0;
}

// The drops being handled, by handle; one lives as long as its WM_DROPFILES.
std::map<HDROP, std::vector<std::string>>& drops() {
    static std::map<HDROP, std::vector<std::string>> all;
    return all;
}

const std::vector<std::string>* dropOf(HDROP drop) {
    auto it = drops().find(drop);
    return it == drops().end() ? nullptr : &it->second;
}

}  // namespace

std::optional<std::vector<std::string>> localPathsOfUriList(std::string_view uriList) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < uriList.size()) {
        std::size_t end = uriList.find('\n', start);
        if (end == std::string_view::npos) end = uriList.size();
        std::string_view line = uriList.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;  // the list's comments
        std::optional<std::string> path = localPathOf(line);
        if (!path) return std::nullopt;
        paths.push_back(std::move(*path));
    }
    if (paths.empty()) return std::nullopt;
    return paths;
}

void dragAcceptFiles(HWND hwnd, DropAccept accept) {
    if (Window* w = find(hwnd)) w->dropAccept = accept;
}

HWND dropTarget(HWND under, std::string_view uriList) {
    const auto& paths = pathsOfDrag(uriList);
    return paths ? targetFor(under, paths->size()) : 0;
}

bool inputDrop(HWND under, std::string_view uriList) {
    // Read anew: a file may have gone since the drag began.
    const auto paths = localPathsOfUriList(uriList);
    HWND target = paths ? targetFor(under, paths->size()) : 0;
    if (!target) return false;
    MSG record;
    record.hwnd = target;
    record.message = LM_INPUT_DROP;
    for (const std::string& path : *paths) {
        record.text += path;
        record.text.push_back('\0');
    }
    postRecord(std::move(record));
    return true;
}

namespace layer {

LRESULT deliverDrop(const MSG& record) {
    Window* w = find(record.hwnd);
    if (!w || w->dropAccept == DropAccept::None) return 0;  // it stopped taking files meanwhile
    std::vector<std::string> paths;
    for (std::size_t start = 0; start < record.text.size();) {
        const std::size_t end = record.text.find('\0', start);
        paths.push_back(record.text.substr(start, end - start));
        start = end + 1;
    }
    if (paths.empty() || (w->dropAccept == DropAccept::One && paths.size() != 1)) return 0;
    static HDROP last = 0;
    do ++last;
    while (last == 0 || drops().count(last));
    const HDROP drop = last;
    drops().emplace(drop, std::move(paths));
    // A control's procedure is the layer's own: its dialog handles the drop.
    const bool control = isChild(record.hwnd) && find(w->info.parent);
    const LRESULT result = control ? sendMessage(w->info.parent, WM_DROPFILES, drop, record.hwnd)
                                   : sendMessage(record.hwnd, WM_DROPFILES, drop, 0);
    drops().erase(drop);
    return result;
}

}  // namespace layer

UINT dragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    const std::vector<std::string>* files = dropOf(drop);
    if (!files) return 0;
    if (index == 0xFFFF) return static_cast<UINT>(files->size());
    if (index >= files->size()) return 0;
    const std::string& path = (*files)[index];
    if (!buffer) return static_cast<UINT>(std::min<std::size_t>(path.size(), 0xFFFF));
    return size == 0 ? 0 : static_cast<UINT>(base::copyText(buffer, size, path));
}

std::string dragQueryFile(HDROP drop, UINT index) {
    const std::vector<std::string>* files = dropOf(drop);
    if (!files || index >= files->size()) return {};
    return (*files)[index];
}

}  // namespace win
