#pragma once
// The game's static utilities: integer arrays kept one store key per element (in the save
// store or in a store given), clearing a parent's children, restarting an animation clip,
// and the plane geometry of the joystick.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/engine/Vec3.h"

namespace platform {
class Animation;
class GameObject;
class KeyValueStore;
}  // namespace platform

class Tools {
public:
    // Element i goes under the key name + i ("levelStep0" ... "levelStep99"); the array's
    // own length decides which keys are touched. Does nothing without a save store.
    static void SaveStoreArray(std::string_view name, std::span<const std::int32_t> array);
    // Reads the same keys into the array, each element's current value as that key's
    // default; returns the same array.
    static std::span<std::int32_t> LoadStoreArray(std::string_view name, std::span<std::int32_t> array);
    // The same on the given store (null: nothing).
    static void SaveStoreArray(platform::KeyValueStore* store, std::string_view name, std::span<const std::int32_t> array);
    static std::span<std::int32_t> LoadStoreArray(const platform::KeyValueStore* store, std::string_view name,
                                                  std::span<std::int32_t> array);

    // Destroys every child of parent (at the end of the frame).
    static void RemoveAllChildren(platform::GameObject* parent);
    // Rewinds the named clip, stops every clip of the player, then plays the named one.
    static void PlayAnimation(platform::Animation* ani, std::string_view stateName);

    // Angle in degrees of d = from_ - to_ in the plane: right 180, down 90, up 270, left 360.
    // A zero vector has no angle: NaN.
    static float GetAngle_360(platform::Vec3 from_, platform::Vec3 to_);
    // Distance of the two points in the plane; z is ignored.
    static float GetTwointDistance2D(platform::Vec3 p1, platform::Vec3 p2);
};
