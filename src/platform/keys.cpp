// The keys the layer takes from a driver, with Alt and without.
#include "platform/driver.h"

namespace win {

namespace {

constexpr WPARAM kF12 = VK_F1 + 11;

bool isNavigationKey(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_F1:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_SPACE:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool isCharacterKey(WPARAM virtualKey) {
    return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
}

bool takesKey(WPARAM virtualKey) { return isNavigationKey(virtualKey) || isCharacterKey(virtualKey); }

bool takesSysKey(WPARAM virtualKey) { return takesKey(virtualKey) || (virtualKey >= VK_F1 && virtualKey <= kF12); }

}  // namespace win
