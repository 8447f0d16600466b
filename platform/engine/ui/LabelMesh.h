#pragma once
// The glyph mesh of a label: one quad of 4 vertices for every character of its text, line
// feeds and spaces included (theirs are empty and draw nothing), in label-local units with
// y up. Quad i owns vertices 4i..4i+3: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
//
// A LabelMeshModifier is a component on the label's object; each time the label rebuilds
// its mesh, every active modifier (in component order) may move the vertices, and the label
// draws the result. A modifier whose settings change calls Label::SetVerticesDirty().

#include <string>
#include <vector>

#include "platform/engine/Vec3.h"

namespace platform {

class Label;

struct LabelMesh {
    std::vector<Vec3> vertices;   // 4 per character
    std::u32string characters;    // the character of each quad
    std::vector<bool> visible;    // whether the quad draws ink

    int quadCount() const { return static_cast<int>(characters.size()); }
    void clear() {
        vertices.clear();
        characters.clear();
        visible.clear();
    }
};

class LabelMeshModifier {
public:
    virtual ~LabelMeshModifier() = default;
    virtual void ModifyMesh(LabelMesh& mesh, const Label& label) = 0;
};

}  // namespace platform
