#pragma once
// A text label: UTF-8 text laid out in the object's rect, one line per line feed (no
// wrapping), aligned horizontally and vertically, in one font size and colour. Change the
// public fields freely: the glyph mesh is rebuilt when they differ from the last build.

#include <string>
#include <vector>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LabelMesh.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Label : public Graphic {
public:
    std::string text;
    float fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  // times the font's line height

    // The current mesh (modifiers applied), rebuilt first when anything changed.
    const LabelMesh& mesh() const;
    // Forces the next mesh() or draw to rebuild and run the modifiers again.
    void SetVerticesDirty() { dirty_ = true; }
    int rebuildCount() const { return rebuildCount_; }

    float preferredWidth() const;   // widest line, label-local units
    float preferredHeight() const;  // lines times line height
    // Where a caret after the last character goes: x of the pen, y of the baseline (local).
    Vec2 endOfText() const;
    float lineHeight() const;

    void draw(DrawContext& context, const WorldTransform& world, float groupAlpha) const override;

private:
    struct Key {
        std::string text;
        float fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        Vec2 size;
        std::vector<const void*> modifiers;
        bool operator==(const Key& o) const {
            return text == o.text && fontSize == o.fontSize && alignment == o.alignment && lineSpacing == o.lineSpacing &&
                   size.x == o.size.x && size.y == o.size.y && modifiers == o.modifiers;
        }
    };
    Key currentKey() const;
    std::vector<LabelMeshModifier*> activeModifiers() const;
    void rebuild() const;
    TextMetrics& metrics() const;

    mutable LabelMesh mesh_;
    mutable Key built_;
    mutable bool dirty_ = true;
    mutable int rebuildCount_ = 0;
    mutable Vec2 endOfText_;
    mutable float preferredWidth_ = 0;
    mutable int lineCount_ = 1;
};

}  // namespace platform
