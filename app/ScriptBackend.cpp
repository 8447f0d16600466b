#include "app/ScriptBackend.h"

ScriptBackend::ScriptBackend(platform::Backend& inner, double frameSeconds)
    : inner_(inner), frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0 / 60) {}

void ScriptBackend::pollEvents(std::vector<platform::InputEvent>& out) {
    innerEvents_.clear();
    inner_.pollEvents(innerEvents_);
    for (platform::InputEvent& event : innerEvents_)
        if (event.type == platform::InputEvent::Type::Resize || event.type == platform::InputEvent::Type::Quit)
            out.push_back(std::move(event));
    for (platform::InputEvent& event : queued_) out.push_back(std::move(event));
    queued_.clear();
}

// A scripted run never waits: frames follow each other as fast as they can be made.
void ScriptBackend::waitEvents(double) {}
