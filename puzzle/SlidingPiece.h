#pragma once
// A board piece whose moves slide. The piece itself stands on its new cell at once (the
// board's data and the drawing order never wait); only its looks, child objects, are drawn
// offset back toward the cell it came from, the offset easing out to zero over
// SLIDE_SECONDS. A new slide while one runs starts from the end of the running one.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Vec3.h"

class SlidingPiece : public platform::Component {
public:
    static constexpr float SLIDE_SECONDS = 0.12f;  // from the key press to rest

    // Stands the piece on the cell at this local position and slides its looks there from
    // where the piece stood.
    void SlideTo(platform::Vec3 cellPosition);
    bool sliding() const { return elapsed_ < SLIDE_SECONDS; }
    // The looks' offset from the piece's cell, in the layer's units.
    platform::Vec3 slideOffset() const;

protected:
    // The child objects drawn offset while sliding.
    virtual std::vector<platform::GameObject*> Looks() const = 0;
    virtual void OnSlideStart() {}
    virtual void OnSlideEnd() {}
    void Update(float dt) override;

private:
    void PlaceLooks() const;

    platform::Vec3 start_;  // the offset at the start
    float elapsed_ = SLIDE_SECONDS;
};
