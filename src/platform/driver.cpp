// The driver the layer talks to. Without one, a driver that fails every wait
// is in place, so a program that waits for input with no driver stops loudly.
#include "platform/driver.h"

#include <stdexcept>

namespace win {

namespace {

class NullDriver : public Driver {
public:
    void startTimer(HWND, UINT, UINT) override {}
    void stopTimer(HWND, UINT) override {}
    void waitForInput() override { throw std::runtime_error("the window system has no driver to wait for input"); }
    int messageBox(HWND, const std::string&, const std::string&, UINT) override { return 0; }
    FileAnswer fileDialog(const OPENFILENAME&, bool) override { return std::nullopt; }
    void help(const std::string&, UINT, DWORD) override {}
    bool programStarting(const RunRequest&) override { return false; }
};

NullDriver nullDriver;
Driver* current = &nullDriver;

}  // namespace

void setDriver(Driver* driver) { current = driver ? driver : &nullDriver; }

Driver& driver() { return *current; }

}  // namespace win
