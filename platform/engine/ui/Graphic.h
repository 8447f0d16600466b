#pragma once
// Something drawn in the object's rect: images, labels, the caret of an input field.
// Graphics are also what pointer hit-testing sees (raycastTarget). Opacity is the colour's
// alpha times the alphas of the CanvasGroups above; a graphic's own alpha does not reach
// its children.

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Tween.h"

namespace platform {

struct DrawContext {
    DrawList& list;
    TextMetrics& text;
    double realTime;  // for blinking carets
};

class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
    Color tint{1, 1, 1, 1};  // set by a Button for its pressed / disabled look

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Fades the colour's alpha; the tween belongs to this graphic's object.
    TweenHandle TweenAlpha(float to, float seconds);

    // Appends what this graphic shows; world is its object's transform in canvas units.
    virtual void draw(DrawContext& context, const WorldTransform& world, float groupAlpha) const = 0;

protected:
    Color drawColor(float groupAlpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
    }
};

}  // namespace platform
