#include "platform/engine/ui/EventSystem.h"

#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/InputField.h"

namespace platform {
namespace {

// Calls every active handler of kind H on the object itself.
template <class H, class F>
void execute(GameObject* object, F&& call) {
    if (!object || object->isDestroyed()) return;
    for (int i = 0; i < object->componentCount(); ++i) {
        Component* c = object->component(i);
        if (auto* handler = dynamic_cast<H*>(c); handler && c->isActiveAndEnabled()) call(*handler);
    }
}

// The nearest object, from object upwards, with an active handler of kind H.
template <class H>
GameObject* handlerFor(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent())
        for (int i = 0; i < o->componentCount(); ++i) {
            Component* c = o->component(i);
            if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return o;
        }
    return nullptr;
}

bool isRaycastTarget(const GameObject& object) {
    for (int i = 0; i < object.componentCount(); ++i) {
        Component* c = object.component(i);
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->raycastTarget && c->isActiveAndEnabled()) return true;
    }
    return false;
}

bool blocksNothing(const GameObject& object) {
    for (int i = 0; i < object.componentCount(); ++i) {
        Component* c = object.component(i);
        if (auto* group = dynamic_cast<CanvasGroup*>(c); group && c->isActiveAndEnabled() && !group->blocksRaycasts)
            return true;
    }
    return false;
}

void hitTest(GameObject* object, const WorldTransform& parentWorld, Vec2 point, std::vector<GameObject*>& hits,
             bool firstOnly) {
    if (!object->activeSelf() || object->isDestroyed() || blocksNothing(*object)) return;
    WorldTransform world = parentWorld.child(object->transform());
    for (int i = object->childCount() - 1; i >= 0; --i) {
        hitTest(object->child(i), world, point, hits, firstOnly);
        if (firstOnly && !hits.empty()) return;
    }
    if (!isRaycastTarget(*object)) return;
    Vec2 size = object->transform().size;
    Vec2 local;
    if (size.x > 0 && size.y > 0 && world.toLocal(point, local) && std::fabs(local.x) <= size.x / 2 &&
        std::fabs(local.y) <= size.y / 2)
        hits.push_back(object);
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 canvasPoint) const {
    std::vector<GameObject*> hits;
    GameObject* root = engine_.scene().root();
    hitTest(root, WorldTransform{}, canvasPoint, hits, false);
    return hits;
}

GameObject* EventSystem::Raycast(Vec2 canvasPoint) const {
    std::vector<GameObject*> hits;
    hitTest(engine_.scene().root(), WorldTransform{}, canvasPoint, hits, true);
    return hits.empty() ? nullptr : hits.front();
}

GameObject* EventSystem::hitAt(Vec2 windowPixels) const { return Raycast(engine_.canvasFit().toCanvas(windowPixels)); }

void EventSystem::reset() {
    pointers_.clear();
    clearFocus();
}

void EventSystem::focus(InputField* field) {
    if (focused_.get() == field) return;
    clearFocus();
    if (!field) return;
    focused_ = field;
    engine_.backend().startTextInput();
    publishPending_ = true;
    field->focusGained();
}

void EventSystem::publishTextInput() {
    InputField* field = focused_.get();
    if (!field) return;
    TextInputTarget target = field->textInputTarget();
    if (!publishPending_ && target == published_) return;
    publishPending_ = false;
    published_ = target;
    engine_.backend().showTextInput(target);
}

void EventSystem::clearFocus() {
    InputField* field = focused_.get();
    if (!field) return;
    focused_ = {};
    engine_.backend().stopTextInput();
    field->focusLost();
}

void EventSystem::handle(const InputEvent& event) {
    if (InputField* field = focused_.get(); field && !field->isActiveAndEnabled()) clearFocus();
    switch (event.type) {
        case InputEvent::Type::PointerDown: pointerDown(event); break;
        case InputEvent::Type::PointerMove: pointerMove(event); break;
        case InputEvent::Type::PointerUp: pointerUp(event); break;
        case InputEvent::Type::Text:
            if (InputField* field = focused_.get()) field->typeText(event.text);
            break;
        case InputEvent::Type::TextReplace:
            if (InputField* field = focused_.get()) {
                field->SetText(event.text);
                // The text box shows what the field kept of it (a refused character, a cut).
                if (field->text() != event.text) publishPending_ = true;
            }
            break;
        case InputEvent::Type::KeyDown:
            if (InputField* field = focused_.get()) {
                if (event.key == Key::Backspace) field->backspace();
                else if (event.key == Key::Return) field->submit();
            }
            break;
        default: break;
    }
}

void EventSystem::enterAndExit(PointerState& state, GameObject* target, unsigned serial) {
    // Leave every hovered object that is not an ancestor of the new target, deepest first;
    // then enter from the target up to the first object already hovered. Once the presses
    // have ended, leaving goes on and entering stops.
    GameObject* previous = state.enter.get();
    if (previous == target && target) return;
    std::vector<Ref<GameObject>> keep;
    for (auto& ref : state.hovered) {
        GameObject* o = ref.get();
        if (!o) continue;
        if (target && target->IsChildOf(o)) keep.push_back(ref);
        else execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(state.data); });
    }
    state.hovered = keep;
    state.enter = target;
    std::vector<GameObject*> entering;
    for (GameObject* o = target; o && o->parent(); o = o->parent()) {
        bool already = false;
        for (auto& ref : state.hovered)
            if (ref.get() == o) already = true;
        if (already) break;
        entering.push_back(o);
    }
    for (GameObject* o : entering) {
        if (ended(serial)) return;
        state.hovered.push_back(o);
        execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(state.data); });
    }
}

void EventSystem::cancel(PointerState& state) {
    if (GameObject* press = state.press.get())
        execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(state.data); });
    state.press = {};
    state.data.pointerPress = nullptr;
    if (state.data.dragging)
        if (GameObject* drag = state.drag.get())
            execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(state.data); });
    state.data.dragging = false;
    state.drag = {};
    enterAndExit(state, nullptr, endSerial_);
}

void EventSystem::EndPresses() {
    ++endSerial_;
    // Taken out first: a handler of the cancel that ends the presses again finds none.
    std::map<int, PointerState> presses = std::exchange(pointers_, {});
    for (auto& entry : presses) cancel(entry.second);
}

// Each event works on its pointer's state taken out of pointers_ and puts it back when the
// press goes on, so that a handler ending the presses meanwhile touches only the others.
void EventSystem::pointerDown(const InputEvent& event) {
    if (pointers_.count(event.pointer)) return;  // already held
    const unsigned serial = endSerial_;
    PointerState state;
    state.data.pointerId = event.pointer;
    state.data.position = event.pos;
    state.data.pressPosition = event.pos;
    GameObject* hit = hitAt(event.pos);
    if (event.pointer == 0) engine_.input().setPointerPressOnWidget(hit != nullptr);

    if (InputField* field = focused_.get(); field && (!hit || !hit->IsChildOf(&field->gameObject()))) clearFocus();

    enterAndExit(state, hit, serial);
    if (ended(serial)) {
        cancel(state);
        return;
    }
    GameObject* press = handlerFor<PointerDownHandler>(hit);
    if (press) {
        state.data.pointerPress = press;
        state.press = press;
        execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(state.data); });
        if (ended(serial)) {
            cancel(state);
            return;
        }
    } else {
        press = handlerFor<PointerClickHandler>(hit);
        state.data.pointerPress = press;
        state.press = press;
    }
    state.drag = handlerFor<DragHandler>(hit);
    pointers_[event.pointer] = std::move(state);
}

void EventSystem::pointerMove(const InputEvent& event) {
    auto it = pointers_.find(event.pointer);
    if (it == pointers_.end()) return;  // not held: hovering does nothing
    PointerState state = std::move(it->second);
    pointers_.erase(it);
    const unsigned serial = endSerial_;
    state.data.delta = {event.pos.x - state.data.position.x, event.pos.y - state.data.position.y};
    state.data.position = event.pos;
    enterAndExit(state, hitAt(event.pos), serial);
    if (!ended(serial)) dragTo(state, event.pos, serial);
    if (ended(serial)) {
        cancel(state);
        return;
    }
    pointers_[event.pointer] = std::move(state);
}

void EventSystem::dragTo(PointerState& state, Vec2 pos, unsigned serial) {
    GameObject* drag = state.drag.get();
    if (!drag) return;
    if (!state.data.dragging) {
        float dx = pos.x - state.data.pressPosition.x, dy = pos.y - state.data.pressPosition.y;
        if (dx * dx + dy * dy < dragThreshold * dragThreshold) return;
        state.data.dragging = true;
        execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(state.data); });
        if (ended(serial)) return;
        if (GameObject* press = state.press.get(); press && press != drag) {
            // The drag takes over this pointer: the pressed object is released without a click.
            state.press = {};
            state.data.pointerPress = nullptr;
            execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(state.data); });
            if (ended(serial)) return;
        }
    }
    execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(state.data); });
}

void EventSystem::pointerUp(const InputEvent& event) {
    auto it = pointers_.find(event.pointer);
    if (it == pointers_.end()) return;
    PointerState state = std::move(it->second);
    pointers_.erase(it);
    const unsigned serial = endSerial_;
    state.data.delta = {event.pos.x - state.data.position.x, event.pos.y - state.data.position.y};
    state.data.position = event.pos;
    GameObject* over = hitAt(event.pos);

    GameObject* press = state.press.get();
    state.press = {};
    if (press) execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(state.data); });
    if (press && !ended(serial) && press == handlerFor<PointerClickHandler>(over))
        execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(state.data); });
    // What is left is the same whether the click changed the screen or not.
    cancel(state);
}

}  // namespace platform
