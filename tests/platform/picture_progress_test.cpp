// The picture static and the progress bar: what the program sets and what
// a driver and assistive technology are given.
#include "test_dialogs.h"

namespace layertest {
namespace {

// Builds a small dialog with a text label, a progress bar and a bitmap static, then drives them
// with window messages and compares the replies with what windowInfo and accessibleName report.
// SetUp makes the whole set anew for each test, so range, position and image start fresh, and
// TearDown destroys just the parent. The bar has no text of its own, so the name expected of it
// has to come from the label created right before it.
class PictureProgressTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        setDriver(&s);
        top = createWindow("#32770", "Console", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200, 0, 0, 1);
        label = createWindow("STATIC", "Files done", kChild | SS_LEFT, 5, 5, 60, 10, top, 9, 1);
        bar = createWindow("msctls_progress", "", kChild, 70, 5, 100, 10, top, 10, 1);
        picture = createWindow("STATIC", "R&D.png", kChild | SS_BITMAP, 5, 20, 100, 80, top, 11, 1);
    }
    void TearDown() override {
        destroyWindow(top);
        LayerTest::TearDown();
    }
    HWND top = 0, label = 0, bar = 0, picture = 0;
};

TEST_F(PictureProgressTest, APictureStaticHoldsTheImageItIsGivenAndIsNamedByItsText) {
    EXPECT_EQ(windowInfo(picture)->kind, WindowKind::Picture);
    HBITMAP red = createBitmap(Bitmap{1, 1, {0xFF0000}});
    HBITMAP blue = createBitmap(Bitmap{2, 1, {0x0000FF, 0x0000FF}});
    ASSERT_NE(red, 0);
    // Two by two needs four pixels and the list holds one, so the result is 0 and no handle.
    EXPECT_EQ(createBitmap(Bitmap{2, 2, {0}}), 0) << "pixels that do not fill it";
    EXPECT_EQ(sendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, red), 0);
    EXPECT_EQ(sendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, blue), red) << "the one replaced, to delete";
    EXPECT_EQ(sendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), blue);
    ASSERT_NE(bitmapOf(windowInfo(picture)->image), nullptr);
    // A width of 2 tells blue from red, which is 1 wide.
    EXPECT_EQ(bitmapOf(windowInfo(picture)->image)->width, 2);
    // Red can go here because the static now holds blue; the static hands the old handle back and
    // leaves deleting it to the caller.
    EXPECT_TRUE(deleteObject(red));
    EXPECT_EQ(bitmapOf(red), nullptr);
    EXPECT_EQ(accessibleName(picture), "R&D.png") << "a file's name, its '&' kept";
    EXPECT_EQ(sendMessage(label, STM_SETIMAGE, IMAGE_BITMAP, blue), 0) << "a text static takes no image";
    EXPECT_EQ(windowInfo(label)->image, 0);
    deleteObject(blue);
}

TEST_F(PictureProgressTest, AProgressBarKeepsItsPositionWithinItsRange) {
    EXPECT_EQ(windowInfo(bar)->kind, WindowKind::ProgressBar);
    EXPECT_EQ(accessibleName(bar), "Files done") << "named by its label";
    sendMessage(bar, PBM_SETRANGE32, 0, 24);
    // PBM_SETPOS answers with the position before the change, which is 0 on a fresh bar.
    EXPECT_EQ(sendMessage(bar, PBM_SETPOS, 5, 0), 0);
    EXPECT_EQ(sendMessage(bar, PBM_GETPOS, 0, 0), 5);
    sendMessage(bar, PBM_SETPOS, 99, 0);
    EXPECT_EQ(windowInfo(bar)->position, 24) << "no further than its end";
    sendMessage(bar, PBM_SETRANGE32, 0, 10);
    EXPECT_EQ(windowInfo(bar)->position, 10) << "a smaller range takes the position in";
    EXPECT_EQ(windowInfo(bar)->rangeHigh, 10);
    EXPECT_EQ(sendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_STATIC) << "no tab stop, no keys";
}

}  // namespace
}  // namespace layertest
