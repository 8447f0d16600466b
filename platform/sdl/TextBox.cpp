#include "platform/sdl/TextBox.h"

#include <SDL2/SDL.h>

#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side (web/crateline-typing.js); nothing happens on a page without it.
EM_JS(void, crateline_typing_show, (const char* kind, const char* text, int maxLength, const char* autofill,
                                    float left, float top, float width, float height), {
    if (window.crateline_typing)
        window.crateline_typing.show(UTF8ToString(kind), UTF8ToString(text), maxLength, UTF8ToString(autofill),
                                     left, top, width, height);
});

EM_JS(void, crateline_typing_hide, (), {
    if (window.crateline_typing) window.crateline_typing.hide();
});
#endif

namespace platform {

std::vector<std::string>& TextBox::pending() {
    static std::vector<std::string> texts;
    return texts;
}

void TextBox::replaced(const std::string& text) { pending().push_back(text); }

void TextBox::take(std::vector<InputEvent>& out) {
    for (std::string& text : pending()) {
        InputEvent event;
        event.type = InputEvent::Type::TextReplace;
        event.text = std::move(text);
        out.push_back(std::move(event));
    }
    pending().clear();
}

void TextBox::show(const TextInputTarget& target, const CanvasTransform& transform, float pointsPerPixel) {
    target_ = target;
    shown_ = true;
    // The field's box in the window's pixels, y down.
    const Vec2 centre = transform.canvasToDrawPixels({target.area.cx, target.area.cy});
    const float w = std::fabs(target.area.w) * transform.scale(), h = std::fabs(target.area.h) * transform.scale();
    const float left = centre.x - w / 2, top = centre.y - h / 2;
#ifdef __EMSCRIPTEN__
    crateline_typing_show(TextInputTarget::kindName(target.kind), target.text.c_str(), target.maxLength,
                          target.autofill.c_str(), left, top, w, h);
    (void)pointsPerPixel;
#else
    const float k = pointsPerPixel;
    SDL_Rect rect{static_cast<int>(std::lround(left * k)), static_cast<int>(std::lround(top * k)),
                  static_cast<int>(std::lround(w * k)), static_cast<int>(std::lround(h * k))};
    SDL_SetTextInputRect(&rect);
#endif
}

void TextBox::hide() {
    shown_ = false;
#ifdef __EMSCRIPTEN__
    crateline_typing_hide();
#endif
}

}  // namespace platform

#ifdef __EMSCRIPTEN__
// For the page: the input element that follows the focused field holds `text` now.
extern "C" EMSCRIPTEN_KEEPALIVE void crateline_text_replace(const char* text) {
    platform::TextBox::replaced(text ? text : "");
}
#endif
