#pragma once
// Wider letter spacing for a label. Each time the label on the same object rebuilds its
// glyph mesh, every character moves right by the spacing times the number of characters
// before it in its line; centred and right-aligned lines are then shifted back so that they
// stay centred or right-aligned.
//
//     auto* spacing = title->AddComponent<TextSpacing>();
//     spacing->SetTextSpacing(8);

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"
#include "platform/engine/ui/LabelMesh.h"
#include "player/TextLineSpace.h"

namespace platform {
class Label;
}

class TextSpacing : public platform::Component, public platform::LabelMeshModifier {
public:
    float textSpacing() const { return _textSpacing; }
    // Sets the extra distance between neighbouring characters (label-local units) and has
    // the label rebuild its mesh.
    void SetTextSpacing(float spacing);

    void ModifyMesh(platform::LabelMesh& mesh, const platform::Label& label) override;

    // The vertex ranges of the lines of a text in the triangle stream (6 vertices per
    // character); every line but the last owns its line feed, and a single line gets one
    // extra character too.
    static std::vector<TextLineSpace> LineRanges(const std::u32string& text);

private:
    float _textSpacing = 2;
};
