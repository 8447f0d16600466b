#pragma once
// Draws a DrawList with an SDL renderer, in order, letterboxed into the window. Accelerated
// renderers get one geometry batch per run of items sharing a texture; the software renderer
// gets plain copies, which it blits faster than triangles.

#include <SDL2/SDL.h>

#include <vector>

#include "platform/engine/Backend.h"
#include "platform/sdl/CanvasTransform.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SpriteStore.h"

namespace platform {

class DrawListRenderer {
public:
    DrawListRenderer(SDL_Renderer* renderer, bool batched);

    // Draws into the renderer's current target (the caller presents). With an area, only
    // that part of the window is drawn again: the target must still hold the frame before.
    void draw(const DrawList& list, const CanvasTransform& transform, SpriteStore& sprites,
              SdlText& text, const SDL_Rect* area = nullptr);

private:
    struct Quad {
        SDL_FRect dst;        // window pixels, y down
        SDL_Rect src;         // texture pixels
        bool mirrorX = false, mirrorY = false;
        SDL_Color color;
    };
    void drawQuad(const AtlasRegion* region, const Quad& quad);
    void flush();
    bool glyphQuad(const DrawItem& item, const CanvasTransform& transform, float rasterScale,
                   SdlText& text,
                   const AtlasRegion*& region, Quad& quad);

    SDL_Renderer* renderer_;
    bool batched_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform
