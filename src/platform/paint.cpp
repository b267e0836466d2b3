// Painting: invalidation, begin and end paint, and the small GDI subset the
// program draws with (stock brushes, bitmaps, memory device contexts,
// StretchBlt, FrameRect and FillRect), written to the driver's painter.
#include "platform/dib.h"
#include "platform/layer_state.h"
#include "platform/module_resources.h"

#include <map>

namespace win {

using namespace layer;

namespace {

// A painter for paint calls made outside paintWindow: they draw nothing.
class NullPainter : public Painter {
public:
    void fillRect(const RECT&, uint32_t) override {}
    void frameRect(const RECT&, uint32_t) override {}
    void stretchBitmap(const Bitmap&, int, int, int, int, const RECT&, DWORD) override {}
};

// One shared instance is enough, as it holds no state. It also gives beginPaint a painter that is
// not null, so its context still counts as a window's and not as a memory DC.
NullPainter nullPainter;

// WHITE_BRUSH to BLACK_BRUSH.
constexpr uint32_t kStockBrushColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};

// One record for each kind of object: rgb has meaning for a brush and bitmap for a bitmap, while a
// font carries nothing but its kind.
struct GdiObject {
    enum Kind { Brush, Bitmap, Font } kind = Brush;
    uint32_t rgb = 0;
    // The qualifier is needed, as inside this struct the plain name Bitmap is the enumerator.
    win::Bitmap bitmap;
    bool stock = false;
};

// The painter is borrowed from the caller of paintWindow, so a window's context must be closed
// with endPaint before paintWindow returns.
struct DeviceContext {
    Painter* painter = nullptr;  // a window's DC; null for a memory DC
    HGDIOBJ bitmap = 0;          // selected into a memory DC
    HGDIOBJ brush = 0;
    int mapMode = MM_TEXT;
};

// Built on first use, so it does not depend on the order in which files set up their globals. Map
// entries do not move, so a pointer from object() stays good until deleteObject erases that entry.
std::map<HGDIOBJ, GdiObject>& objects() {
    static std::map<HGDIOBJ, GdiObject> all;
    return all;
}

std::map<HDC, DeviceContext>& contexts() {
    static std::map<HDC, DeviceContext> all;
    return all;
}

// The painter of each window that is handling WM_PAINT right now. paintWindow adds the entry and
// removes it, and beginPaint looks it up.
std::map<HWND, Painter*>& painting() {
    static std::map<HWND, Painter*> all;
    return all;
}

// Stock objects have fixed handles and are never freed.
constexpr HGDIOBJ kStockBase = 0x0F00;
// Being a real object, it can be handed back by selectObject and selected again like any other
// bitmap.
constexpr HGDIOBJ kDefaultBitmap = kStockBase + 0x10;  // a memory DC's first bitmap: 1 x 1 black

HGDIOBJ lastObject = 0;
HDC lastContext = 0;

void ensureStockObjects() {
    static bool done = false;
    if (done) return;
    done = true;
    // The index serves both as the place in the colour table and as the offset of the handle:
    // GRAY_BRUSH is 2, so it gets 0x808080 and handle 0x0F02.
    for (int i = 0; i <= BLACK_BRUSH; ++i) {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.rgb = kStockBrushColours[i];
        o.stock = true;
        objects()[static_cast<HGDIOBJ>(kStockBase + i)] = o;
    }
    GdiObject fixed;
    fixed.kind = GdiObject::Font;
    fixed.stock = true;
    objects()[static_cast<HGDIOBJ>(kStockBase + ANSI_FIXED_FONT)] = fixed;
    GdiObject def;
    def.kind = GdiObject::Bitmap;
    def.bitmap = win::Bitmap{1, 1, {0}};
    def.stock = true;
    objects()[kDefaultBitmap] = def;
}

// Handles count up from the last one given, skipping 0, which means failure, and those in use. The
// stock objects go in first so that the search steps over their handles as well.
HGDIOBJ addObject(GdiObject o) {
    ensureStockObjects();
    for (;;) {
        lastObject = static_cast<HGDIOBJ>(lastObject + 1);
        if (lastObject != 0 && !objects().count(lastObject)) break;
    }
    objects()[lastObject] = std::move(o);
    return lastObject;
}

// Contexts are numbered apart from objects, so the same number can name one of each.
HDC addContext(DeviceContext dc) {
    for (;;) {
        lastContext = static_cast<HDC>(lastContext + 1);
        if (lastContext != 0 && !contexts().count(lastContext)) break;
    }
    contexts()[lastContext] = dc;
    return lastContext;
}

GdiObject* object(HGDIOBJ h) {
    ensureStockObjects();
    auto it = objects().find(h);
    return it == objects().end() ? nullptr : &it->second;
}

DeviceContext* context(HDC h) {
    auto it = contexts().find(h);
    return it == contexts().end() ? nullptr : &it->second;
}

const GdiObject* brushOf(HBRUSH brush) {
    const GdiObject* o = object(brush);
    return (o && o->kind == GdiObject::Brush) ? o : nullptr;
}

}  // namespace

// ---- invalidation and paint ----

bool invalidateRect(HWND hwnd, const RECT*, bool erase) {
    Window* w = find(hwnd);
    if (!w) return false;
    // The rectangle is ignored: the whole window is marked.
    w->needsPaint = true;
    // An erase once asked for stays pending: a later call without erase does not take it back.
    if (erase) w->erasePending = true;
    driver().invalidate(hwnd);
    return true;
}

bool updateWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return false;
    if (w->needsPaint) driver().invalidate(hwnd);  // the driver paints with its painter
    return true;
}

void paintWindow(HWND hwnd, Painter& painter) {
    Window* w = find(hwnd);
    if (!w) return;
    // An expose with nothing invalidated repaints the whole window, erased.
    if (!w->needsPaint) w->erasePending = true;
    w->needsPaint = true;
    // Must be in place before WM_PAINT goes out, or beginPaint would find no entry and draw into
    // the null painter.
    painting()[hwnd] = &painter;
    sendMessage(hwnd, WM_PAINT, 0, 0);
    painting().erase(hwnd);
    // Looked up again because the handler may have destroyed the window. The flag is cleared here
    // too, for a handler that did not call beginPaint.
    if ((w = find(hwnd))) w->needsPaint = false;
}

HDC beginPaint(HWND hwnd, PAINTSTRUCT& ps) {
    ps = PAINTSTRUCT{};
    Window* w = find(hwnd);
    if (!w) return 0;
    auto it = painting().find(hwnd);
    DeviceContext dc;
    dc.painter = it == painting().end() ? &nullPainter : it->second;
    dc.brush = getStockObject(WHITE_BRUSH);
    HDC hdc = addContext(dc);
    ps.hdc = hdc;
    // The area to paint is the full client area, matching invalidateRect, which keeps no smaller
    // region.
    getClientRect(hwnd, ps.rcPaint);
    if (w->erasePending) {
        // Cleared before the message is sent, so a nested beginPaint in the handler does not ask
        // for the erase a second time.
        w->erasePending = false;
        // A handler that returns 0 has not erased the background, and fErase then tells the caller
        // to do it.
        ps.fErase = sendMessage(hwnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
    }
    if ((w = find(hwnd))) w->needsPaint = false;
    return hdc;
}

// Frees the context alone; selected objects live on. After a failed beginPaint ps.hdc is 0, which
// addContext does not give out, so nothing is erased.
void endPaint(HWND, const PAINTSTRUCT& ps) { contexts().erase(ps.hdc); }

// ---- objects ----

HGDIOBJ getStockObject(int index) {
    ensureStockObjects();
    if ((index < WHITE_BRUSH || index > BLACK_BRUSH) && index != ANSI_FIXED_FONT) return 0;
    return static_cast<HGDIOBJ>(kStockBase + index);
}

namespace layer {

bool isFixedPitchFont(HGDIOBJ font) { return font != 0 && font == getStockObject(ANSI_FIXED_FONT); }

}  // namespace layer

// Each call decodes afresh and makes a new object, which the caller gives back with deleteObject.
// A missing or undecodable resource gives 0.
HBITMAP loadBitmap(HINSTANCE inst, const std::string& name) {
    const BitmapResource* r = layer::findBitmap(inst, name);
    if (!r) return 0;
    std::optional<Bitmap> decoded = decodeDib(r->bytes);
    if (!decoded) return 0;
    GdiObject o;
    o.kind = GdiObject::Bitmap;
    o.bitmap = std::move(*decoded);
    return addObject(std::move(o));
}

HBITMAP createBitmap(const Bitmap& pixels) {
    // The sign is tested first, since a negative size would turn huge in the cast. A 3 x 2 bitmap
    // must bring exactly 6 pixels.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
        return 0;
    GdiObject o;
    o.kind = GdiObject::Bitmap;
    o.bitmap = pixels;
    return addObject(std::move(o));
}

// Null for the stock 1 x 1 bitmap too, although getObject does report its size. The pointer ends
// with deleteObject.
const Bitmap* bitmapOf(HBITMAP bitmap) {
    GdiObject* o = object(bitmap);
    return o && o->kind == GdiObject::Bitmap && !o->stock ? &o->bitmap : nullptr;
}

ImageFile readImageFile(const std::string& path, bool picture) { return driver().readImageFile(path, picture); }

bool deleteObject(HGDIOBJ obj) {
    GdiObject* o = object(obj);
    if (!o) return false;
    // Reported as success though nothing is freed, so callers may delete whatever they were
    // handed.
    if (o->stock) return true;
    // A bitmap still selected into a memory DC leaves it with its first one.
    for (auto& [h, dc] : contexts())
        if (dc.bitmap == obj) dc.bitmap = kDefaultBitmap;
    objects().erase(obj);
    return true;
}

int getObject(HBITMAP bitmap, BITMAP_INFO& info) {
    const GdiObject* o = object(bitmap);
    if (!o || o->kind != GdiObject::Bitmap) return 0;
    info.bmWidth = o->bitmap.width;
    info.bmHeight = o->bitmap.height;
    return static_cast<int>(sizeof(BITMAP_INFO));
}

// ---- device contexts ----

HDC createCompatibleDC(HDC) {
    ensureStockObjects();
    DeviceContext dc;
    dc.bitmap = kDefaultBitmap;
    dc.brush = getStockObject(WHITE_BRUSH);
    return addContext(dc);
}

bool deleteDC(HDC dc) { return contexts().erase(dc) != 0; }

// Returns the handle that was replaced, for the caller to select back later. A font changes
// nothing and gives 0.
HGDIOBJ selectObject(HDC dc, HGDIOBJ obj) {
    DeviceContext* c = context(dc);
    const GdiObject* o = object(obj);
    if (!c || !o) return 0;
    HGDIOBJ previous = 0;
    if (o->kind == GdiObject::Bitmap) {
        if (c->painter) return 0;  // only a memory DC holds a bitmap
        previous = c->bitmap;
        c->bitmap = obj;
    } else if (o->kind == GdiObject::Brush) {
        previous = c->brush;
        c->brush = obj;
    }
    return previous;
}

int getMapMode(HDC dc) {
    DeviceContext* c = context(dc);
    return c ? c->mapMode : 0;
}

// Only the text mapping mode (one logical unit is one pixel) is drawn.
int setMapMode(HDC dc, int mode) {
    DeviceContext* c = context(dc);
    if (!c || mode != MM_TEXT) return 0;
    int previous = c->mapMode;
    c->mapMode = mode;
    return previous;
}

bool dpToLP(HDC dc, POINT* points, int count) {
    return context(dc) != nullptr && (points != nullptr || count == 0);  // MM_TEXT: the same numbers
}

// ---- drawing ----

int frameRect(HDC dc, const RECT& rect, HBRUSH brush) {
    DeviceContext* c = context(dc);
    const GdiObject* b = brushOf(brush);
    if (!c || !b) return 0;
    // On a memory DC nothing is drawn, yet the call still returns 1.
    if (c->painter) c->painter->frameRect(rect, b->rgb);
    return 1;
}

int fillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    DeviceContext* c = context(dc);
    const GdiObject* b = brushOf(brush);
    if (!c || !b) return 0;
    if (c->painter) c->painter->fillRect(rect, b->rgb);
    return 1;
}

bool stretchBlt(HDC dest, int16_t x, int16_t y, int16_t w, int16_t h, HDC src, int16_t sx, int16_t sy, int16_t sw,
                int16_t sh, DWORD rop) {
    DeviceContext* d = context(dest);
    DeviceContext* s = context(src);
    // The source must be a memory DC, as a window's context has no bitmap to read from.
    if (!d || !s || s->painter) return false;
    const GdiObject* bmp = object(s->bitmap);
    if (!bmp || bmp->kind != GdiObject::Bitmap) return false;
    // The target becomes edges instead of a size: x 10 and w 32 give left 10 and right 42. A
    // memory DC as target draws nothing and still succeeds.
    if (d->painter)
        d->painter->stretchBitmap(bmp->bitmap, sx, sy, sw, sh,
                                  RECT{x, y, static_cast<int16_t>(x + w), static_cast<int16_t>(y + h)}, rop);
    return true;
}

// ---- icons ----

namespace {

// The icons loaded so far, by handle: an icon's handle is its id.
std::map<HICON, const IconResource*>& loadedIcons() {
    // The resources are borrowed, so they must outlive their entries here.
    static std::map<HICON, const IconResource*> icons;
    return icons;
}

}  // namespace

HICON loadIcon(HINSTANCE inst, WORD id) {
    const IconResource* r = layer::findIcon(inst, id);
    if (!r) return 0;
    loadedIcons()[static_cast<HICON>(id)] = r;
    return static_cast<HICON>(id);
}

namespace layer {

// Takes a stock index, not a handle. The empty result keeps "no such brush" apart from black,
// whose colour is 0.
std::optional<uint32_t> stockBrushColour(int brush) {
    if (brush < WHITE_BRUSH || brush > BLACK_BRUSH) return std::nullopt;
    return kStockBrushColours[brush];
}

}  // namespace layer

// Turns palette indices into colours on the first request and keeps the result for later ones. The
// icon must have been loaded with loadIcon, otherwise the answer is null.
const Bitmap* iconBitmap(HICON icon) {
    static std::map<HICON, Bitmap> decoded;
    auto it = decoded.find(icon);
    if (it != decoded.end()) return &it->second;
    auto loaded = loadedIcons().find(icon);
    if (loaded == loadedIcons().end()) return nullptr;
    const IconResource* r = loaded->second;
    Bitmap b;
    b.width = r->width;
    b.height = r->height;
    size_t n = static_cast<size_t>(r->width) * static_cast<size_t>(r->height);
    // Guards the loop below: a 32 x 32 icon needs 1024 indices. A failure is not cached.
    if (r->indices.size() < n) return nullptr;
    b.pixels.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t index = r->indices[i];
        // An index past the end of the palette becomes colour 0.
        b.pixels.push_back(index < r->palette.size() ? r->palette[index] : 0);
    }
    return &decoded.emplace(icon, std::move(b)).first->second;
}

}  // namespace win
