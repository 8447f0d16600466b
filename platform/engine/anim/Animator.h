#pragma once
// An animation controller with named states; each state is a sprite-frame sequence shown
// on an Image (looping unless told otherwise). Play(state) switches to the state from its
// start; asking for the state already playing changes nothing. Each time the object becomes
// active the controller starts over in its first state.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"

namespace platform {

class Animator : public Component {
public:
    Ref<Image> target;  // the Image on this object when left empty
    float speed = 1;

    void AddState(std::string name, std::vector<SpriteId> frames, float fps = 10, bool loop = true);
    bool HasState(std::string_view name) const;
    bool Play(std::string_view state);  // false (and no change) for an unknown state
    const std::string& currentState() const;
    int currentFrame() const { return frame_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

private:
    struct State {
        std::string name;
        std::vector<SpriteId> frames;
        float fps;
        bool loop;
    };
    void show();

    std::vector<State> states_;
    int current_ = -1;
    float time_ = 0;
    int frame_ = 0;
};

}  // namespace platform
