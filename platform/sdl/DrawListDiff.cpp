/*
 * Compares two draw lists and finds the pixels to repaint to get from one to the other.
 * changedArea walks both lists in step, turns items that came, went or changed into pixel
 * rectangles with pixelBounds, and unites these into one rectangle clipped to the canvas. Equality
 * is exact, floats included, so the smallest move counts as a change. Nothing is kept between
 * calls.
 */
#include "platform/sdl/DrawListDiff.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kMargin = 3;                  // pixels: linear filtering, glyph ink past its box
constexpr double kFullRedrawShare = 0.5;    // beyond this share of the canvas, draw it all
constexpr size_t kLookAhead = 4;            // items that may come or go at one place between frames

bool sameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void unite(SDL_Rect& into, const SDL_Rect& add) {
    if (add.w <= 0 || add.h <= 0) return;
    // An empty target is replaced, not joined, so the start value at (0, 0) does not pull the
    // union to the window's corner.
    if (into.w <= 0 || into.h <= 0) {
        into = add;
        return;
    }
    SDL_UnionRect(&into, &add, &into);
}

SDL_Rect canvasArea(const CanvasTransform& transform) {
    return {static_cast<int>(std::lround(transform.offsetX())), static_cast<int>(std::lround(transform.offsetY())),
            transform.canvasPixelWidth(), transform.canvasPixelHeight()};
}

}  // namespace

bool DrawListDiff::sameItem(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.sprite == b.sprite && a.glyph == b.glyph && a.fontSize == b.fontSize &&
           a.dst.cx == b.dst.cx && a.dst.cy == b.dst.cy && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
           sameColor(a.color, b.color);
}

bool DrawListDiff::sameList(const DrawList& a, const DrawList& b) {
    if (!sameColor(a.clear, b.clear) || a.items.size() != b.items.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!sameItem(a.items[i], b.items[i])) return false;
    return true;
}

size_t DrawListDiff::firstDifference(const DrawList& a, const DrawList& b) {
    size_t count = std::min(a.items.size(), b.items.size());
    for (size_t i = 0; i < count; ++i)
        if (!sameItem(a.items[i], b.items[i])) return i;
    return count;
}

SDL_Rect DrawListDiff::pixelBounds(const DrawItem& item, const CanvasTransform& transform) {
    float halfW = std::fabs(item.dst.w) * 0.5f, halfH = std::fabs(item.dst.h) * 0.5f;
    // Canvas y points up, so the top edge is cy + halfH; the conversion flips it.
    Vec2 topLeft = transform.canvasToDrawPixels({item.dst.cx - halfW, item.dst.cy + halfH});
    Vec2 bottomRight = transform.canvasToDrawPixels({item.dst.cx + halfW, item.dst.cy - halfH});
    int x0 = static_cast<int>(std::floor(topLeft.x)) - kMargin;
    int y0 = static_cast<int>(std::floor(topLeft.y)) - kMargin;
    // Rounds outwards before adding the margin: edges at 10.4 and 20.2 give 7 and 24, a width of
    // 17. The margin also keeps the size above zero for an item without extent.
    int x1 = static_cast<int>(std::ceil(bottomRight.x)) + kMargin;
    int y1 = static_cast<int>(std::ceil(bottomRight.y)) + kMargin;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawListDiff::changedArea(const DrawList& before, const DrawList& after, const CanvasTransform& transform,
                               SDL_Rect& area) {
    area = {0, 0, 0, 0};
    if (!sameColor(before.clear, after.clear)) return false;
    SDL_Rect changed{0, 0, 0, 0};
    // Walk both lists together. Items that came or went (a caret blinks, a badge shows) are
    // found by looking a few items ahead; anything else that differs changed in place.
    const std::vector<DrawItem>& a = before.items;
    const std::vector<DrawItem>& b = after.items;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (sameItem(a[i], b[j])) {
            ++i;
            ++j;
            continue;
        }
        // Tries the nearest shift first. With A, B before and A, X, B after, B is found one item
        // ahead in the new list, so X alone is marked and the walk goes on at B.
        size_t skip = 1;
        for (; skip <= kLookAhead; ++skip) {
            if (j + skip < b.size() && sameItem(a[i], b[j + skip])) {
                for (size_t k = j; k < j + skip; ++k) unite(changed, pixelBounds(b[k], transform));
                j += skip;
                break;
            }
            if (i + skip < a.size() && sameItem(a[i + skip], b[j])) {
                for (size_t k = i; k < i + skip; ++k) unite(changed, pixelBounds(a[k], transform));
                i += skip;
                break;
            }
        }
        if (skip <= kLookAhead) continue;
        // No match nearby: the old place must be cleared and the new one painted, so both bounds
        // count.
        unite(changed, pixelBounds(a[i++], transform));
        unite(changed, pixelBounds(b[j++], transform));
    }
    for (; i < a.size(); ++i) unite(changed, pixelBounds(a[i], transform));
    for (; j < b.size(); ++j) unite(changed, pixelBounds(b[j], transform));
    if (changed.w <= 0) return true;
    SDL_Rect canvas = canvasArea(transform);
    if (!SDL_IntersectRect(&changed, &canvas, &area)) {
        area = {0, 0, 0, 0};  // changes off the canvas only
        return true;
    }
    // The share is taken after clipping. On a 1280 x 720 canvas an area of 640 x 720 is exactly
    // half and is still redrawn in part.
    double share = static_cast<double>(area.w) * area.h / (static_cast<double>(canvas.w) * canvas.h);
    return share <= kFullRedrawShare;
}

}  // namespace platform
