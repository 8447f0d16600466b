#include "player/Tools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animation.h"
#include "platform/store/KeyValueStore.h"
#include "player/SaveStore.h"

namespace {

std::string elementKey(std::string_view name, std::size_t index) {
    std::string key(name);
    key += std::to_string(index);
    return key;
}

}  // namespace

void Tools::SaveStoreArray(std::string_view name, std::span<const std::int32_t> array) {
    SaveStoreArray(SaveStore::Values(), name, array);
}

std::span<std::int32_t> Tools::LoadStoreArray(std::string_view name, std::span<std::int32_t> array) {
    return LoadStoreArray(SaveStore::Values(), name, array);
}

void Tools::SaveStoreArray(platform::KeyValueStore* store, std::string_view name, std::span<const std::int32_t> array) {
    if (!store) return;
    for (std::size_t i = 0; i < array.size(); ++i) store->setInt(elementKey(name, i), array[i]);
}

std::span<std::int32_t> Tools::LoadStoreArray(const platform::KeyValueStore* store, std::string_view name,
                                              std::span<std::int32_t> array) {
    if (!store) return array;
    for (std::size_t i = 0; i < array.size(); ++i) array[i] = store->getInt(elementKey(name, i), array[i]);
    return array;
}

void Tools::RemoveAllChildren(platform::GameObject* parent) {
    if (!parent) return;
    // Destruction waits for the end of the frame, so the child list stays as it is here.
    for (int i = 0; i < parent->childCount(); ++i) platform::Destroy(parent->child(i));
}

void Tools::PlayAnimation(platform::Animation* ani, std::string_view stateName) {
    if (!ani) return;
    ani->SetTime(stateName, 0);
    ani->Stop();
    ani->Play(stateName);
}

float Tools::GetAngle_360(platform::Vec3 from_, platform::Vec3 to_) {
    const double dx = static_cast<double>(from_.x) - to_.x;
    const double dy = static_cast<double>(from_.y) - to_.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r == 0) return std::numeric_limits<float>::quiet_NaN();
    const double theta = std::acos(std::clamp(dx / r, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return static_cast<float>(dy < 0 ? 180.0 - theta : 180.0 + theta);
}

float Tools::GetTwointDistance2D(platform::Vec3 p1, platform::Vec3 p2) {
    const double dx = static_cast<double>(p1.x) - p2.x;
    const double dy = static_cast<double>(p1.y) - p2.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
