#include "platform/sdl/DrawListRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/DrawListDiff.h"

namespace platform {

namespace {

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(const Color& color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// Window pixels (y down) of a canvas rectangle; mirroring is reported separately.
SDL_FRect pixelRect(const Rect& rect, const CanvasTransform& transform) {
    float w = std::fabs(rect.w) * transform.scale();
    float h = std::fabs(rect.h) * transform.scale();
    Vec2 centre = transform.canvasToDrawPixels({rect.cx, rect.cy});
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

bool outside(const SDL_FRect& r, const CanvasTransform& transform) {
    return r.x + r.w < 0 || r.y + r.h < 0 || r.x > transform.windowWidth() ||
           r.y > transform.windowHeight();
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, bool batched)
    : renderer_(renderer), batched_(batched) {}

void DrawListRenderer::draw(const DrawList& list, const CanvasTransform& transform,
                            SpriteStore& sprites, SdlText& text, const SDL_Rect* area) {
    SDL_Color clear = toSdl(list.clear);
    SDL_Rect canvas{static_cast<int>(std::lround(transform.offsetX())),
                    static_cast<int>(std::lround(transform.offsetY())),
                    static_cast<int>(std::lround(kCanvasWidth * transform.scale())),
                    static_cast<int>(std::lround(kCanvasHeight * transform.scale()))};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_Rect clip = canvas;
    if (area) {
        clip = *area;
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderFillRect(renderer_, &clip);
    } else {
        // Clear to the canvas colour, then paint the bars black: one full-window pass, not
        // two (fill rate is what a CPU rasteriser runs short of).
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
        int width = transform.windowWidth(), height = transform.windowHeight();
        SDL_Rect bars[4] = {{0, 0, width, canvas.y},
                            {0, canvas.y + canvas.h, width, height - canvas.y - canvas.h},
                            {0, canvas.y, canvas.x, canvas.h},
                            {canvas.x + canvas.w, canvas.y, width - canvas.x - canvas.w, canvas.h}};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
        SDL_RenderSetClipRect(renderer_, &canvas);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const DrawItem& item : list.items) {
        if (item.color.a <= 0.0f || item.dst.w == 0.0f || item.dst.h == 0.0f) continue;
        if (area) {
            SDL_Rect bounds = DrawListDiff::pixelBounds(item, transform);
            if (!SDL_HasIntersection(&bounds, &clip)) continue;
        }
        const AtlasRegion* region = nullptr;
        Quad quad;
        quad.color = toSdl(item.color);
        switch (item.kind) {
            case DrawItem::Kind::Sprite:
                region = sprites.region(item.sprite);
                if (!region) continue;
                quad.dst = pixelRect(item.dst, transform);
                quad.src = region->rect;
                quad.mirrorX = item.dst.w < 0;
                quad.mirrorY = item.dst.h < 0;
                break;
            case DrawItem::Kind::Glyph:
                if (!glyphQuad(item, transform, sprites.scale(), text, region, quad)) continue;
                break;
            case DrawItem::Kind::Fill:
                quad.dst = pixelRect(item.dst, transform);
                break;
        }
        if (outside(quad.dst, transform)) continue;
        drawQuad(region, quad);
    }
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// A glyph item's dst is the glyph's ink box; the image is placed from the pen position and
// baseline that box implies, so hinting differences between sizes cannot stretch it.
bool DrawListRenderer::glyphQuad(const DrawItem& item, const CanvasTransform& transform,
                                 float rasterScale, SdlText& text, const AtlasRegion*& region, Quad& quad) {
    // Glyphs are rendered for the scale the sprites are rasterised for, which lags behind
    // the window's while a resize is in progress.
    float pixelsPerUnit = item.fontSize * transform.scale();
    int pixelSize = std::min(static_cast<int>(std::lround(item.fontSize * rasterScale)), SdlText::kMaxPixelSize);
    if (item.fontSize <= 0.0f || pixelsPerUnit < 1.0f || pixelSize < 1) return false;
    const GlyphImage* image = text.image(item.glyph, pixelSize);
    if (!image || !image->region.texture) return false;
    GlyphMetrics metrics = text.glyph(item.glyph, item.fontSize);
    float inkHeight = metrics.maxY - metrics.minY;
    float inkWidth = metrics.maxX - metrics.minX;
    float itemScale = 1.0f;
    if (inkHeight > 0) itemScale = std::fabs(item.dst.h) / inkHeight;
    else if (inkWidth > 0) itemScale = std::fabs(item.dst.w) / inkWidth;
    float penX = item.dst.cx - std::fabs(item.dst.w) * 0.5f - metrics.minX * itemScale;
    float baseline = item.dst.cy - std::fabs(item.dst.h) * 0.5f - metrics.minY * itemScale;
    Vec2 pen = transform.canvasToDrawPixels({penX, baseline});
    float imageScale = itemScale * pixelsPerUnit / pixelSize;
    region = &image->region;
    quad.src = region->rect;
    quad.dst = {pen.x + image->left * imageScale, pen.y - image->top * imageScale,
                region->rect.w * imageScale, region->rect.h * imageScale};
    return true;
}

void DrawListRenderer::drawQuad(const AtlasRegion* region, const Quad& quad) {
    SDL_Texture* texture = region ? region->texture : nullptr;
    if (!batched_) {
        if (!texture) {
            SDL_SetRenderDrawColor(renderer_, quad.color.r, quad.color.g, quad.color.b,
                                   quad.color.a);
            SDL_RenderFillRectF(renderer_, &quad.dst);
            return;
        }
        SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
        SDL_SetTextureAlphaMod(texture, quad.color.a);
        int flip = (quad.mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (quad.mirrorY ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0)
            SDL_RenderCopyF(renderer_, texture, &quad.src, &quad.dst);
        else
            SDL_RenderCopyExF(renderer_, texture, &quad.src, &quad.dst, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (!batchOpen_ || texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
        batchOpen_ = true;
    }
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (region) {
        u0 = static_cast<float>(quad.src.x) / region->textureWidth;
        v0 = static_cast<float>(quad.src.y) / region->textureHeight;
        u1 = static_cast<float>(quad.src.x + quad.src.w) / region->textureWidth;
        v1 = static_cast<float>(quad.src.y + quad.src.h) / region->textureHeight;
        if (quad.mirrorX) std::swap(u0, u1);
        if (quad.mirrorY) std::swap(v0, v1);
    }
    int first = static_cast<int>(vertices_.size());
    float x0 = quad.dst.x, y0 = quad.dst.y, x1 = quad.dst.x + quad.dst.w, y1 = quad.dst.y + quad.dst.h;
    vertices_.push_back({{x0, y0}, quad.color, {u0, v0}});
    vertices_.push_back({{x1, y0}, quad.color, {u1, v0}});
    vertices_.push_back({{x1, y1}, quad.color, {u1, v1}});
    vertices_.push_back({{x0, y1}, quad.color, {u0, v1}});
    for (int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + corner);
}

void DrawListRenderer::flush() {
    if (batchOpen_ && !indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
    batchOpen_ = false;
    batchTexture_ = nullptr;
}

}  // namespace platform
