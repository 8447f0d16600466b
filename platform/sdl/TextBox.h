#pragma once
// Where typed text comes from besides the keys, for the focused field. On the desktop: SDL's
// text input, whose input-method candidate window is put under the field. In a browser: the
// page's own input element (web/crateline-typing.js), which follows the field, brings up a
// phone's or a tablet's keyboard of the field's kind, and hands back the whole content after
// every change, whether typed, pasted or composed with an input method.

#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/sdl/CanvasTransform.h"

namespace platform {

class TextBox {
public:
    // pointsPerPixel: SDL's window coordinates per output pixel (below 1 on high-DPI screens).
    void show(const TextInputTarget& target, const CanvasTransform& transform, float pointsPerPixel = 1);
    void hide();
    // The window changed size: the field is drawn elsewhere in its pixels.
    void windowResized(const CanvasTransform& transform, float pointsPerPixel = 1) {
        if (shown_) show(target_, transform, pointsPerPixel);
    }
    // The contents the page's element reported since the last call, as TextReplace events.
    static void take(std::vector<InputEvent>& out);
    // The page's side: the element holds `text` now.
    static void replaced(const std::string& text);

private:
    static std::vector<std::string>& pending();
    TextInputTarget target_;
    bool shown_ = false;
};

}  // namespace platform
