// Where a console opens: beside the main dialog when the screen has room
// there, else moved left and up until it lies whole on the screen's work
// area, each further console a step down and right; and no larger than the
// work area, its text and picture taking the room that is left.
#include "resources/control_ids.h"
#include "support/scripted_driver.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace win;
using namespace ids;
using test::ScriptedDriver;

namespace {

RECT rectOf(HWND hwnd) {
    RECT r{};
    EXPECT_TRUE(getWindowRect(hwnd, r));
    return r;
}

// Under the scripted driver's dialog units the main dialog lies at
// (40, 40)-(402, 342) and a console is 600 x 384 pixels.
TEST(ConsolePlace, ItLiesBesideTheMainDialogWhereThereIsRoomElseWholeOnTheWorkArea) {
    struct Case {
        const char* what;
        RECT workArea;
        int consoles;       // opened one after another; the last is looked at
        int16_t left, top;  // where the last one lies
    };
    const Case cases[] = {
        {"room beside", {0, 0, 1280, 1024}, 1, 418, 40},
        {"room beside, just", {0, 0, 1018, 768}, 1, 418, 40},
        {"no room beside: moved left over the dialog", {0, 0, 800, 600}, 1, 200, 40},
        {"the eighth a seventh step down and right", {0, 0, 1280, 1024}, 8, 418 + 168, 40 + 168},
        {"a pixel short of room beside", {0, 0, 1017, 768}, 1, 417, 40},
        {"the eighth on a small screen: moved left and up", {0, 0, 800, 560}, 8, 200, 176},
        {"the ninth where the first went", {0, 0, 1280, 1024}, 9, 418, 40},
        {"a work area that begins below and right of a panel", {300, 100, 1200, 900}, 1, 418, 100},
        {"a screen smaller than the console: its top left corner, its size", {0, 0, 500, 300}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::freshSettingsDir();
        ScriptedDriver s;
        s.screenWorkArea = c.workArea;
        s.menu(menu::RunConverter).replaceText(main::InputFile, "IN.GIF");
        for (int i = 0; i < c.consoles; ++i) s.click(main::Execute);
        s.expect([&] {
            ASSERT_EQ(s.consoles.size(), static_cast<size_t>(c.consoles));
            const RECT main = rectOf(s.activeWindow());
            EXPECT_EQ(main.left, 40);
            EXPECT_EQ(main.top, 40);
            EXPECT_EQ(main.right, 402);
            const RECT console = rectOf(s.consoles.back().dialog);
            EXPECT_EQ(console.right - console.left, std::min(600, c.workArea.right - c.workArea.left));
            EXPECT_EQ(console.bottom - console.top, std::min(384, c.workArea.bottom - c.workArea.top));
            EXPECT_EQ(console.left, c.left);
            EXPECT_EQ(console.top, c.top);
            // Whole where it fits; never beyond the work area's top left.
            EXPECT_GE(console.left, c.workArea.left);
            EXPECT_GE(console.top, c.workArea.top);
            if (c.workArea.right - c.workArea.left >= 600) {
                EXPECT_LE(console.right, c.workArea.right);
            }
            if (c.workArea.bottom - c.workArea.top >= 384) {
                EXPECT_LE(console.bottom, c.workArea.bottom);
            }
        });
        for (int i = 0; i < c.consoles; ++i) s.consoleClose(static_cast<size_t>(i));
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

RECT rectIn(HWND dialog, int id) {
    RECT r = rectOf(getDlgItem(dialog, id));
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    screenToClient(dialog, a);
    screenToClient(dialog, b);
    return RECT{a.x, a.y, b.x, b.y};
}

// On a small screen, and on a large one at twice the scale (half its pixels
// as the layer counts them, the font the desktop's), the console of a run
// with a picture lies whole on the work area, and so does each control in
// it; the picture narrows with the console, the text beside it.
TEST(ConsolePlace, ItFitsTheWorkAreaWithEveryControlInIt) {
    struct Case {
        const char* what;
        RECT workArea;
        int baseX, baseY;
    };
    const Case cases[] = {
        {"a large screen", {0, 0, 1280, 1024}, 6, 13},
        {"1024 x 600", {0, 0, 1024, 600}, 7, 16},
        {"1280 x 1024 at twice the scale", {0, 0, 640, 512}, 7, 16},
        {"1024 x 600 at twice the scale, a panel above", {0, 24, 512, 300}, 7, 16},
    };
    test::StandInDir dir;
    const std::string out = (dir.path() / "out.png").string();
    const std::string converter = dir.script("kv", "touch '" + out + "'\necho \"'IN.GIF' -> '" + out +
                                                       "': 16x12, 0.01 s\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::useConverter(converter);
        ScriptedDriver s;
        s.fontBaseX = c.baseX;
        s.fontBaseY = c.baseY;
        s.setReallyStartPrograms(true);
        s.screenWorkArea = c.workArea;
        ImageFile picture;
        picture.read = true;
        picture.width = 16;
        picture.height = 12;
        picture.picture = Bitmap{2, 2, {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}};
        s.imageFiles[out] = picture;
        s.menu(menu::RunConverter)
            .replaceText(main::InputFile, "IN.GIF")
            .click(main::Execute)
            .waitForRuns()
            .expect([&] {
                ASSERT_EQ(s.consoles.size(), 1u);
                const HWND dialog = s.consoles[0].dialog;
                const RECT console = rectOf(dialog);
                EXPECT_GE(console.left, c.workArea.left);
                EXPECT_GE(console.top, c.workArea.top);
                EXPECT_LE(console.right, c.workArea.right);
                EXPECT_LE(console.bottom, c.workArea.bottom);
                RECT client{};
                getClientRect(dialog, client);
                for (int id : {console::Output, console::Picture, console::Stop, console::Copy, console::Close}) {
                    const RECT r = rectIn(dialog, id);
                    EXPECT_GE(r.left, 0) << id;
                    EXPECT_GE(r.top, 0) << id;
                    EXPECT_LE(r.right, client.right) << id;
                    EXPECT_LE(r.bottom, client.bottom) << id;
                    EXPECT_GT(r.right - r.left, 0) << id;
                    EXPECT_GT(r.bottom - r.top, 0) << id;
                }
                ASSERT_TRUE(isWindowVisible(getDlgItem(dialog, console::Picture)));
                const RECT text = rectIn(dialog, console::Output), shown = rectIn(dialog, console::Picture);
                EXPECT_LT(text.right, shown.left);
                // The picture's share of the width is its template's, 120 of 400.
                EXPECT_LE((shown.right - shown.left) * 400, 120 * (client.right - client.left) + 400);
                // The buttons above the bottom edge by their template's margin.
                const auto dluY = [&](int v) { return (v * c.baseY + 4) / 8; };
                EXPECT_EQ(client.bottom - rectIn(dialog, console::Close).bottom, dluY(236) - dluY(232));
            });
        s.consoleClose(0).click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

TEST(ConsolePlace, TheLayerAnswersTheWorkAreaOnlyForItsOwnAction) {
    ScriptedDriver s;
    s.screenWorkArea = RECT{10, 20, 630, 460};
    setDriver(&s);
    RECT area{};
    EXPECT_TRUE(systemParametersInfo(SPI_GETWORKAREA, area));
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 630);
    EXPECT_EQ(area.bottom, 460);
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(systemParametersInfo(0x0031, untouched));
    EXPECT_EQ(untouched.right, 3);
    setDriver(nullptr);
}

}  // namespace
