// The message-filter hook chain: the newest hook is called first and passes
// on with callNextHookEx.
#include "platform/layer_state.h"

#include <algorithm>
#include <vector>

namespace win {

namespace {

// Keeps the installed hooks in one list that installing, removing and calling share. callMsgFilter
// enters only the front procedure; an older one sees the message only if the newer passes its own
// handle on.
struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

std::vector<Hook>& chain() {
    static std::vector<Hook> hooks;  // newest first
    return hooks;
}

// Incremented before use, so the first handle is 1 and 0 can mean failure.
HHOOK lastHandle = 0;

}  // namespace

HHOOK setWindowsHookEx(int16_t idHook, HOOKPROC proc, HINSTANCE, int) {
    if (idHook != WH_MSGFILTER || proc == nullptr) return 0;
    HHOOK handle = ++lastHandle;
    chain().insert(chain().begin(), Hook{handle, proc});
    return handle;
}

bool unhookWindowsHookEx(HHOOK hook) {
    auto& hooks = chain();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) return false;
    hooks.erase(it);
    return true;
}

LRESULT callNextHookEx(HHOOK hook, int16_t code, WPARAM wParam, const MSG* msg) {
    auto& hooks = chain();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    // The end() test must come before ++it, which is undefined on end(). With handles 3, 2, 1
    // listed, 2 leads to 1, while 1 or an unknown handle gives 0.
    if (it == hooks.end() || ++it == hooks.end()) return 0;
    return it->proc(code, wParam, msg);
}

bool callMsgFilter(const MSG& msg, int16_t code) {
    auto& hooks = chain();
    if (hooks.empty()) return false;
    // An older hook's result counts only if the front procedure returns it.
    return hooks.front().proc(code, 0, &msg) != 0;
}

int getWindowTask(HWND) { return 1; }

}  // namespace win
