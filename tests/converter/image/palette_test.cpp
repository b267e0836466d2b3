// Palettes chosen, given and ordered, and the paletted image they make.
#include "converter/image/palette.h"
#include "converter/image/colour_reduction.h"
#include "converter/image/indexed_image.h"
#include "converter/image/nearest_colour.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

using namespace kalvine;

namespace {

// The reserved entries count within the colours, so toColours(16, 4) leaves twelve entries for the
// image. The other fields keep their defaults; each test sets the choice, dither or selection it
// needs on the plan it gets back.
Reduction toColours(unsigned colours, unsigned reserved = 0) {
    Reduction plan;
    plan.colours = colours;
    plan.reserved = reserved;
    return plan;
}

}  // namespace

// N colours where the image has N: on a photo, on greys and near greys
// (where the library's quantizer alone gives far fewer), by every way a
// palette is chosen; an image of fewer colours keeps each of them.
TEST(ColourCount, IsReachedWhereTheImageHasTheColours) {
    const Magick::Image photo = testimages::colourful(64, 64);
    // One grey per column, the same in all four rows: 256 distinct colours, so each count asked,
    // up to 256, must be met in full.
    const Magick::Image ramp = testimages::painted(256, 4, [](std::size_t x, std::size_t) {
        return Rgb{float(x), float(x), float(x)};
    });
    // Near greys: a little colour on a grey ramp, as a faded or toned photo has.
    const Magick::Image toned = testimages::painted(128, 32, [](std::size_t x, std::size_t y) {
        // Red is fixed by the column, while y % 4 and y % 3 together repeat only every twelve
        // rows, so one column holds several near greys: at x = 10, y = 5 the colour is (20, 21,
        // 22).
        return Rgb{float(x * 2), float(x * 2 + (y % 4)), float(x * 2 + (y % 3))};
    });
    const Magick::Image twelve = testimages::painted(12, 3, [](std::size_t x, std::size_t) {
        // Red alone, 0 to 220 in steps of 20, tells the twelve columns apart. This source has
        // fewer colours than 16, 64 and 256, so those runs take the path where nothing needs
        // merging.
        return Rgb{float(x * 20), float(255 - x * 20), float((x * 70) % 256)};
    });
    struct Source {
        const char* name;
        const Magick::Image* image;
    } sources[] = {{"photo", &photo}, {"ramp", &ramp}, {"toned", &toned}, {"twelve", &twelve}};
    // Both flags off leaves the choice to the library's quantizer; cut turns on the median cut,
    // and dither adds error diffusion to the default choice.
    struct Way {
        const char* name;
        bool cut, dither;
    } ways[] = {{"quantizer", false, false}, {"median cut", true, false}, {"dithered", false, true}};
    for (const Source& source : sources)
        for (const Way& way : ways)
            for (unsigned asked : {2u, 8u, 16u, 64u, 256u}) {
                SCOPED_TRACE(std::string(source.name) + ", " + way.name + ", " + std::to_string(asked));
                // reduceToPalette changes the image in place, so each combination works on its own
                // copy and the source stays whole for the comparison at the end.
                Magick::Image image = *source.image;
                // Counted before the reduction, since afterwards only the palette's colours are
                // left.
                const std::size_t has = testimages::colours(image).size();
                Reduction plan = toColours(asked);
                plan.selection.on = way.cut;
                if (way.dither) plan.dither = {true, false, DitherType::FloydSteinberg, 0};
                reduceToPalette(image, plan);
                EXPECT_EQ(image.classType(), Magick::PseudoClass);
                // The smaller of the two counts: the twelve-colour image gives 8 entries when 8
                // are asked, and 12, not 16, when 16 are asked.
                EXPECT_EQ(image.colorMapSize(), std::min<std::size_t>(asked, has));
                if (!way.dither) {
                    // Each entry used, and each a colour of its own.
                    EXPECT_EQ(testimages::colours(image).size(), std::min<std::size_t>(asked, has));
                } else {
                    // Diffusion decides pixel by pixel which entry is taken and may pass one over,
                    // so only the upper bound holds here.
                    EXPECT_LE(testimages::colours(image).size(), std::min<std::size_t>(asked, has));
                }
                // With room for every colour the result must be exact, dithered or not: a pixel
                // whose own colour is in the palette leaves no error to spread.
                if (asked >= has) {
                    EXPECT_EQ(testimages::colours(image), testimages::colours(*source.image));
                }
            }
}

// Four of the sixteen entries are reserved, so the map still has 16 but the pixels may use only
// indexes 4 to 15.
TEST(ColourCount, ReservedEntriesStayFreeAtTheStart) {
    Magick::Image image = testimages::colourful(32, 32);
    Reduction plan = toColours(16, 4);
    plan.dither.on = true;  // the diffusion must not reach them either
    reduceToPalette(image, plan);
    ASSERT_EQ(image.colorMapSize(), 16u);
    for (unsigned i : testimages::indexes(image)) ASSERT_GE(i, 4u);

    // A writer keeps them: read back from a BMP, still 16 entries, none used.
    image.magick("BMP3");
    // The file goes to memory and is decoded again, so the checks below see what the format holds
    // and not the state of the image in memory.
    Magick::Blob blob;
    image.write(&blob);
    Magick::Image back(blob);
    EXPECT_EQ(back.colorMapSize(), 16u);
    for (unsigned i : testimages::indexes(back)) ASSERT_GE(i, 4u);
}

TEST(ColourCount, ReservingEveryEntryIsRefused) {
    // 16 leaves exactly nothing for the image, and 20 is past the end: an unsigned 16 - 20 would
    // wrap to a huge count instead of going negative, so both sides of the limit are tried.
    for (unsigned reserved : {16u, 20u}) {
        Magick::Image image = testimages::colourful(8, 8);
        EXPECT_THROW(reduceToPalette(image, toColours(16, reserved)), std::invalid_argument) << reserved;
    }
    Magick::Image image = testimages::colourful(8, 8);
    Reduction ega = toColours(16, 16);
    ega.choice = PaletteChoice::Ega;  // a fixed palette counts its entries as any other
    EXPECT_THROW(reduceToPalette(image, ega), std::invalid_argument);
}

// The colour map holds N entries at most whatever the palette, the first R
// reserved: a fixed palette with more colours than the rest is cut to its first.
TEST(ColourCount, TheReservedEntriesAreTakenOutOfTheCountForEveryPalette) {
    // The entries expected are the reserved ones plus the palette's colours, and at most the count
    // asked. EGA at 256 with 245 reserved has 11 places for its 16 colours and so fills the map to
    // 256; three given colours after 10 reserved make 13.
    struct Case {
        PaletteChoice choice;
        unsigned colours, reserved;
        std::size_t entries;
    } cases[] = {
        {PaletteChoice::FromImage, 16, 4, 16}, {PaletteChoice::Uniform, 16, 4, 4 + 12},
        {PaletteChoice::Ega, 16, 4, 16},       {PaletteChoice::Ega, 256, 4, 4 + 16},
        {PaletteChoice::Ega, 256, 245, 256},   {PaletteChoice::Given, 256, 10, 10 + 3},
        {PaletteChoice::Given, 2, 1, 2},       {PaletteChoice::BlackAndWhite, 256, 3, 3 + 2},
    };
    for (const Case& c : cases) {
        Magick::Image image = testimages::colourful(32, 32);
        Reduction plan = toColours(c.colours, c.reserved);
        plan.choice = c.choice;
        // The three colours are set for the other choices too, but count only for Given: black and
        // white with 3 reserved still expects 3 + 2 entries, not 3 + 3.
        plan.given = c.choice == PaletteChoice::Ega ? egaPalette() : Palette{{255, 0, 0}, {0, 0, 255}, {250, 250, 250}};
        reduceToPalette(image, plan);
        EXPECT_EQ(image.colorMapSize(), c.entries) << int(c.choice) << " " << c.colours << " " << c.reserved;
        for (unsigned i : testimages::indexes(image)) ASSERT_GE(i, c.reserved);
    }
    // EGA cut to its first entries, in their order.
    Magick::Image image = testimages::colourful(32, 32);
    // Eight entries less two reserved leave six places for EGA's sixteen colours. The given
    // palette is left unset here, so the choice alone has to bring in EGA's colours.
    Reduction plan = toColours(8, 2);
    plan.choice = PaletteChoice::Ega;
    reduceToPalette(image, plan);
    const Palette map = colourMap(image), ega = egaPalette();
    // The comparison starts after the two reserved entries, so what those hold is not checked.
    EXPECT_EQ(Palette(map.begin() + 2, map.end()), Palette(ega.begin(), ega.begin() + 6));
}

// Black and white asked with a fixed palette: its greys, a uniform palette of greys.
TEST(FixedPalettes, BlackAndWhiteKeepsThePalettesGreys) {
    // The greys are expected in the order the palette has them, not sorted. In the last case black
    // appears twice but counts as one grey, and black and white takes over.
    struct Case {
        PaletteChoice choice;
        Palette given;
        Palette expected;
    } cases[] = {
        {PaletteChoice::Ega, {}, {{0, 0, 0}, {170, 170, 170}, {85, 85, 85}, {255, 255, 255}}},  // in its index order
        {PaletteChoice::Uniform, {}, greyLevels(16)},
        {PaletteChoice::Given,
         {{255, 0, 0}, {40, 40, 40}, {0, 0, 255}, {200, 200, 200}},
         {{40, 40, 40}, {200, 200, 200}}},
        {PaletteChoice::Given, {{255, 0, 0}, {0, 0, 0}, {0, 0, 0}}, blackAndWhitePalette()},  // one grey is not enough
    };
    for (const Case& c : cases) {
        Reduction plan = toColours(16);
        plan.choice = c.choice;
        plan.given = c.choice == PaletteChoice::Ega ? egaPalette() : c.given;
        // This asks for black and white while the palette choice stays as it is; fixedPalette then
        // has to filter that palette by its greys.
        plan.grey = true;
        EXPECT_EQ(fixedPalette(plan, 16), c.expected) << int(c.choice);
        Magick::Image image = testimages::colourful(32, 32);
        reduceToPalette(image, plan);
        // Equal channels in every colour left show that the reduction used the filtered palette,
        // and not the one the plan was given.
        for (const auto& [red, green, blue] : testimages::colours(image)) EXPECT_TRUE(red == green && green == blue);
    }
}

// Each kind of fixed palette is tried, mostly with dithering, because spread error moves a colour
// off the palette before it is matched and the result must still land on an entry.
TEST(FixedPalettes, EveryPixelTakesAnEntryOfThePalette) {
    struct Case {
        PaletteChoice choice;
        Palette expected;
        Dither dither;
    } cases[] = {
        {PaletteChoice::Ega, egaPalette(), {}},
        {PaletteChoice::Ega, egaPalette(), {true, true, DitherType::Stucki, 10}},
        {PaletteChoice::BlackAndWhite, blackAndWhitePalette(), {true, false, DitherType::Bayer, 0}},
        {PaletteChoice::Uniform, uniformPalette(256), {true, false, DitherType::FloydSteinberg, 0}},
        {PaletteChoice::Given, {{255, 0, 0}, {0, 0, 255}, {250, 250, 250}}, {true, false, DitherType::Halftone2, 0}},
    };
    for (const Case& c : cases) {
        Magick::Image image = testimages::colourful(32, 32);
        Reduction plan;
        plan.choice = c.choice;
        plan.given = c.expected;
        plan.dither = c.dither;
        reduceToPalette(image, plan);
        std::set<std::tuple<int, int, int>> allowed;
        // Palette levels are floats and may fall between whole numbers, as 127.5 does, while the
        // image's colours are compared as whole ones; each level is therefore rounded first, 127.5
        // to 128.
        for (const Rgb& e : c.expected)
            allowed.insert({int(std::lround(e.r)), int(std::lround(e.g)), int(std::lround(e.b))});
        // Checked one way only: a colour outside the palette fails, but an entry that no pixel
        // takes does not.
        for (const auto& colour : testimages::colours(image)) EXPECT_TRUE(allowed.count(colour)) << int(c.choice);
    }
}

TEST(FixedPalettes, UniformPalettesGiveAsManyAsAGridCan) {
    // Colours asked, then the levels of red, green and blue the grid has.
    struct Case {
        unsigned asked, red, green, blue;
    };
    // The product of the levels may fall short of the count asked but not pass it: 17 gives 2 x 4
    // x 2 = 16. Where the levels cannot be equal, green has at least as many as red, and red at
    // least as many as blue, as in 3 x 5 x 2 for 30.
    const Case cases[] = {{256, 8, 8, 4}, {16, 2, 4, 2}, {32, 4, 4, 2},  {27, 3, 3, 3},
                          {30, 3, 5, 2},  {17, 2, 4, 2}, {100, 5, 5, 4}, {8, 2, 2, 2}};
    for (const Case& c : cases) {
        const Palette p = uniformPalette(c.asked);
        // Sets drop repeats, so each ends up holding one channel's distinct levels. Floats are
        // compared exactly here, which needs a level to come out identical wherever the grid
        // repeats it.
        std::set<float> r, g, b;
        for (const Rgb& e : p) r.insert(e.r), g.insert(e.g), b.insert(e.b);
        EXPECT_EQ(p.size(), std::size_t(c.red * c.green * c.blue)) << c.asked;
        EXPECT_EQ(r.size(), c.red) << c.asked;
        EXPECT_EQ(g.size(), c.green) << c.asked;
        EXPECT_EQ(b.size(), c.blue) << c.asked;
        EXPECT_EQ(*g.rbegin(), 255.0f) << c.asked;
    }
    // Below eight no grid fits: as many greys.
    EXPECT_EQ(uniformPalette(2), (Palette{{0, 0, 0}, {255, 255, 255}}));
    // Three greys lie 255 / 2 apart, and the middle one stays at 127.5: the palette is not rounded
    // to whole levels.
    EXPECT_EQ(uniformPalette(3), (Palette{{0, 0, 0}, {127.5f, 127.5f, 127.5f}, {255, 255, 255}}));
    // Eight is the smallest grid, 2 x 2 x 2. The order matters as well: blue changes fastest and
    // red slowest.
    EXPECT_EQ(uniformPalette(8), (Palette{{0, 0, 0},
                                          {0, 0, 255},
                                          {0, 255, 0},
                                          {0, 255, 255},
                                          {255, 0, 0},
                                          {255, 0, 255},
                                          {255, 255, 0},
                                          {255, 255, 255}}));
}

TEST(PaletteFromFile, TheImageIsMappedOntoTheFilesColours) {
    // A four-colour GIF on disk, as -f names it.
    const std::vector<Rgb> four{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
    // One pixel for each colour, so the file's palette has all four in use.
    Magick::Image source = testimages::painted(4, 1, [&](std::size_t x, std::size_t) { return four[x]; });
    const std::string file = testimages::temporaryFile("four.gif");
    source.write(file);

    Magick::Image read(file);
    // The 256 does not pad the result: four colours in the file give four entries. A GIF colour
    // table holds a power of two, which four fills exactly.
    const Palette given = paletteOfImage(read, 256);
    ASSERT_EQ(given.size(), 4u);

    Magick::Image image = testimages::colourful(32, 32);
    Reduction plan;
    plan.choice = PaletteChoice::Given;
    plan.given = given;
    reduceToPalette(image, plan);
    EXPECT_EQ(image.colorMapSize(), 4u);
    // The whole set is compared, so the image must take each of the four colours at least once,
    // besides taking no others.
    EXPECT_EQ(testimages::colours(image),
              (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}}));
}

TEST(MedianCut, TheBoxColourIsItsMeanMedianOrCorner) {
    // One box of three equally used greys: 0, 30 and 210.
    const float levels[] = {0, 30, 210};
    // Each grey fills one column of four pixels, so all three weigh the same in the mean and the
    // median.
    const auto image = testimages::painted(3, 4, [&](std::size_t x, std::size_t) {
        return Rgb{levels[x], levels[x], levels[x]};
    });
    struct Case {
        BoxSelection pick;
        float expected;
    } cases[] = {{BoxSelection::Mean, 80}, {BoxSelection::Median, 30}, {BoxSelection::Corner, 0}};
    for (const Case& c : cases) {
        // With one colour asked the box is never split, and the pick alone decides: the mean is (0
        // + 30 + 210) / 3 = 80, the median is the middle value 30, and the corner is the darkest,
        // 0.
        const Palette p = medianCutPalette(image, 1, c.pick);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_NEAR(p[0].r, c.expected, 0.5) << int(c.pick);
        EXPECT_NEAR(p[0].b, c.expected, 0.5) << int(c.pick);
    }
}

TEST(PaletteOrder, SortsThenSwapsBlackAndWhiteIntoPlace) {
    // The near ties are deliberate tests of the luminance weights: at 0.299 red and 0.587 green,
    // the green of 100 weighs 58.7, the red of 200 weighs 59.8 and the grey is 60, and they must
    // sort in that order.
    const Palette p{{128, 128, 128}, {255, 255, 255}, {0, 0, 0},   {200, 0, 0}, {0, 0, 200},
                    {0, 100, 0},     {60, 60, 60},    {90, 90, 0}, {10, 10, 10}};
    // How often each entry is used, by its index in the palette. The counts all differ, so the
    // order by popularity has a single answer: entry 2 with 9 uses first, entry 3 with none last.
    const std::vector<std::size_t> uses{5, 1, 9, 0, 3, 7, 2, 4, 6};
    // The order lists old indexes by new place: a 2 at the front means that old entry 2 becomes
    // entry 0. Ibm wants black at 0 and white at 7, Macintosh white at 0 and black last, Sun white
    // at 0 and black at 1.
    struct Case {
        PaletteSort sort;
        IndexSwap swap;
        std::vector<std::size_t> order;
    } cases[] = {
        {PaletteSort::None, IndexSwap::None, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {PaletteSort::Popularity, IndexSwap::None, {2, 5, 8, 0, 7, 4, 6, 1, 3}},
        {PaletteSort::LuminanceBlackToWhite, IndexSwap::None, {2, 8, 4, 5, 3, 6, 7, 0, 1}},
        {PaletteSort::LuminanceWhiteToBlack, IndexSwap::None, {1, 0, 7, 6, 3, 5, 4, 8, 2}},
        {PaletteSort::Rgb, IndexSwap::None, {2, 4, 5, 8, 6, 7, 0, 3, 1}},
        {PaletteSort::None, IndexSwap::Ibm, {2, 7, 0, 3, 4, 5, 6, 1, 8}},
        {PaletteSort::None, IndexSwap::Macintosh, {1, 0, 8, 3, 4, 5, 6, 7, 2}},
        {PaletteSort::None, IndexSwap::Sun, {1, 2, 0, 3, 4, 5, 6, 7, 8}},
    };
    // A swap exchanges two places and moves nothing else. For Ibm, black at 2 changes with 0,
    // giving 2, 1, 0, and then white at 1 changes with 7, giving 2, 7, 0, 3, 4, 5, 6, 1, 8.
    for (const Case& c : cases)
        EXPECT_EQ(paletteOrder(p, uses, c.sort, c.swap), c.order) << int(c.sort) << "/" << int(c.swap);
}

TEST(PaletteOrder, TheWrittenImageFollowsTheNewOrder) {
    Magick::Image image = testimages::colourful(16, 16);
    // Kept because the reduction overwrites the image, and its pixels are compared with these at
    // the end.
    const Magick::Image before = image;
    Reduction plan = toColours(8);
    // The sort alone would put the darkest entry first. Finding the lightest there shows that the
    // swap is applied after the sort, to its result.
    plan.selection = {true, PaletteSort::LuminanceBlackToWhite, BoxSelection::Mean, IndexSwap::Macintosh};
    reduceToPalette(image, plan);
    const Palette map = colourMap(image);
    ASSERT_EQ(map.size(), 8u);
    // Macintosh: white (the lightest) first, black (the darkest) last.
    for (std::size_t i = 1; i < map.size(); ++i) {
        EXPECT_LE(luminance(map[i]), luminance(map[0]));
        EXPECT_GE(luminance(map[i]), luminance(map.back()));
    }
    // Reordering moves indexes, not colours: each pixel is still near its own.
    for (std::size_t y = 0; y < 16; y += 5)
        for (std::size_t x = 0; x < 16; x += 5) {
            const Rgb a = testimages::pixel(before, x, y), b = testimages::pixel(image, x, y);
            // The bound is the sum over three channels and is loose, as eight colours cannot come
            // close to every pixel. Indexes left in the old order would still show: black in place
            // of white is 765 away.
            EXPECT_LT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 200.0f);
        }
}

TEST(NearestColour, AgreesWithASearchOfEveryEntry) {
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(7);
    // The range goes 20 past both ends, as colours with dithering error added do, so the search
    // meets values outside 0 to 255.
    std::uniform_real_distribution<float> level(-20.0f, 275.0f);
    Palette palette;
    for (int i = 0; i < 256; ++i) palette.push_back({level(random), level(random), level(random)});
    for (Rgb& c : palette)
        c = {std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
    // Built only once the entries are clamped, so that it searches the same palette as the loop
    // below.
    const NearestColour nearest(palette);
    for (int n = 0; n < 20000; ++n) {
        const Rgb c{level(random), level(random), level(random)};
        // The plain search uses the clamped colour while find gets the raw one, so find must
        // answer as if it had clamped. It matters: from (-20, 0, 0) the entry (0, 15, 0) is nearer
        // than (10, 0, 0), 625 against 900, but from (0, 0, 0) it is 225 against 100.
        const Rgb k{std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f)};
        unsigned best = 0;
        float bestDistance = 1e30f;
        for (unsigned i = 0; i < palette.size(); ++i) {
            const float d = (k.r - palette[i].r) * (k.r - palette[i].r) + (k.g - palette[i].g) * (k.g - palette[i].g) +
                            (k.b - palette[i].b) * (k.b - palette[i].b);
            // The strict comparison keeps the lowest index when two entries are equally near, and
            // find has to settle ties the same way.
            if (d < bestDistance) bestDistance = d, best = i;
        }
        ASSERT_EQ(nearest.find(c), best) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(PaletteGamma, BrightensTheEntriesAboveOne) {
    Magick::Image image = testimages::colourful(16, 16);
    Magick::Image plain = image;
    // The baseline is reduced as well, without the gamma, so any shift in brightness from the
    // palette itself is in both images and only the gamma's part is measured.
    reduceToPalette(plain, toColours(16));
    Reduction plan = toColours(16);
    plan.paletteGamma = 2.2;
    reduceToPalette(image, plan);
    EXPECT_GT(testimages::meanLevel(image), testimages::meanLevel(plain) + 10);
}

TEST(ColourSpaces, CmykAndGreyImagesAreMappedByTheirColours) {
    // A red in CMYK must not be read as its ink values (which look cyan).
    Magick::Image cmyk = testimages::solid(4, 4, {255, 0, 0});
    cmyk.colorSpace(Magick::CMYKColorspace);
    Reduction ega;
    ega.choice = PaletteChoice::Ega;
    reduceToPalette(cmyk, ega);
    // The nearest EGA colour to (255, 0, 0) is (170, 0, 0), at 85 squared = 7225; the bright red
    // (255, 85, 85) is twice that. Read as ink values, the same pixel would have no red and full
    // green and blue.
    EXPECT_EQ(testimages::colours(cmyk), (std::set<std::tuple<int, int, int>>{{170, 0, 0}}));

    // A grey image mapped onto colours keeps them, also through a file.
    Magick::Image grey = testimages::colourful(8, 8);
    // The image is marked as grey before it is reduced; were that mark to outlive the mapping, the
    // PNG could be written as greys and the red and blue lost.
    grey.type(Magick::GrayscaleType);
    Reduction given;
    given.choice = PaletteChoice::Given;
    given.given = {{255, 0, 0}, {0, 0, 255}};
    reduceToPalette(grey, given);
    grey.magick("PNG");
    Magick::Blob blob;
    grey.write(&blob);
    EXPECT_EQ(testimages::colours(Magick::Image(blob)),
              (std::set<std::tuple<int, int, int>>{{255, 0, 0}, {0, 0, 255}}));
}

TEST(ColourCount, TheReducedImageStaysCloseToTheOriginal) {
    // The mean distance per channel of each pixel from its original colour.
    auto meanError = [](const Magick::Image& a, const Magick::Image& b) {
        double sum = 0;
        for (std::size_t y = 0; y < a.rows(); ++y)
            for (std::size_t x = 0; x < a.columns(); ++x) {
                const Rgb p = testimages::pixel(a, x, y), q = testimages::pixel(b, x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            }
        // Divided by three samples per pixel, so the result is in levels of one channel.
        return sum / double(3 * a.rows() * a.columns());
    };
    // Dark colours, where a palette chosen in linear light would have few.
    const Magick::Image original = testimages::painted(64, 64, [](std::size_t x, std::size_t y) {
        // Red and green run from 0 to 63 and blue is their mean, so every colour is in the darkest
        // quarter of the range.
        return Rgb{float(x), float(y), float(x + y) / 2};
    });
    for (bool cut : {false, true}) {
        Magick::Image image = original;
        Reduction plan = toColours(64);
        plan.selection.on = cut;
        reduceToPalette(image, plan);
        // An even split into 64 colours gives each a block of 8 by 8 pixels, with red and green
        // about 2 levels off on average and blue no more than that. The limit of 3 leaves some
        // room for a less even palette.
        EXPECT_LT(meanError(original, image), 3.0) << (cut ? "cut" : "library");
    }
}

TEST(WrittenPalette, PalettedFormatsWriteAPalette) {
    // PNG, GIF and BMP read back as paletted images; GIF and BMP keep the
    // reserved entries free as well.
    struct Case {
        const char* format;
        unsigned colours, reserved;
        // False for PNG, where only the upper bound on the map's size is checked; the formats
        // marked true must return the full count, with no pixel below the reserved entries.
        bool keepsReserved;
    } cases[] = {{"PNG", 16, 3, false},
                 {"PNG", 256, 0, false},
                 {"GIF", 16, 3, true},
                 {"BMP3", 16, 3, true},
                 {"BMP3", 256, 0, true}};
    for (const Case& c : cases) {
        // A 16-bit true-colour PNG, as a photograph often comes, its
        // background colour one the palette will not hold.
        Magick::Image source = testimages::colourful(64, 64);
        // Stored with the PNG and so carried into the image read back from it. A writer that gave
        // it an entry of its own would need a 257th in the fullest case.
        source.backgroundColor(Magick::Color("#123456"));
        source.depth(16);
        source.magick("PNG");
        Magick::Blob png;
        source.write(&png);
        Magick::Image image(png);
        Reduction plan = toColours(c.colours, c.reserved);
        plan.selection.on = true;  // the cut gives every entry: no room left in 256
        reduceToPalette(image, plan);
        // Every entry that is not reserved is in use before writing, 13 of 16 or all 256, so the
        // format gets a full palette.
        ASSERT_EQ(testimages::colours(image).size(), c.colours - c.reserved) << c.format;
        image.magick(c.format);
        Magick::Blob blob;
        image.write(&blob);
        const Magick::Image back(blob);
        EXPECT_EQ(back.classType(), Magick::PseudoClass) << c.format;
        EXPECT_LE(back.colorMapSize(), c.colours) << c.format;
        if (c.keepsReserved) {
            EXPECT_EQ(back.colorMapSize(), c.colours) << c.format;
            for (unsigned i : testimages::indexes(back)) ASSERT_GE(i, c.reserved) << c.format;
        }
    }
}
