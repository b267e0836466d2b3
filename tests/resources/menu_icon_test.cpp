// The main menu and the program's icon.
#include "resources/string_table.h"
#include "support/program_resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Popups are flattened into one ordered list of rows, so a moved, renamed or renumbered item shows
// up as a mismatch at its place.
TEST(MainMenu, PopupsAndItemsInOrder) {
    const win::MenuTemplate* menu = test::programMenu("MainMenu");  // as the window class names it
    ASSERT_NE(menu, nullptr);
    // The same pointer must come back, so the lookup ignores case and does not build a second
    // template.
    EXPECT_EQ(test::programMenu("MAINMENU"), menu);
    EXPECT_EQ(test::programMenu("OTHERMENU"), nullptr);

    struct Item {
        std::string popup, text;
        uint16_t id;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;
    for (const win::MenuPopupTemplate& p : menu->popups)
        for (const win::MenuItemTemplate& i : p.items) items.push_back({p.text, i.text, i.id});
    const std::vector<Item> expected = {
        {"&File", "&Run Kalvine", 40006},     {"&File", "E&xit", 40001},         {"&Configure", "Kalvine &Path", 40002},
        {"&Help", "&Help on Kalvine", 40004}, {"&Help", "&About VIVIRO", 40005},
    };
    EXPECT_EQ(items, expected);
    // An empty popup adds no row to the flattened list; only this count would reveal it.
    EXPECT_EQ(menu->popups.size(), 3u);
}

TEST(ProgramIcon, ThirtyTwoSquareInTheStandardSixteenColours) {
    const win::IconResource* icon = test::programIcon(400);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(test::programIcon(401), nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    // One index per pixel, 32 x 32 = 1024.
    ASSERT_EQ(icon->indices.size(), 32u * 32u);
    const std::vector<uint32_t> standard = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    // Order matters as well as content, since a pixel stores only a position in this palette.
    EXPECT_EQ(std::vector<uint32_t>(icon->palette.begin(), icon->palette.end()), standard);
    std::set<uint8_t> used;
    for (uint8_t i : icon->indices) {
        // Sixteen colours leave 0 to 15 as the valid indices; 16 would point past the palette.
        EXPECT_LT(i, 16);
        used.insert(i);
    }
    EXPECT_GE(used.size(), 5u) << "a picture, not a plain square";
}
