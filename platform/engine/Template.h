#pragma once
// A template ("prefab") is a factory: instantiating it builds a fresh object tree, with its
// components and the references between them wired by the build function. Nothing is
// copied, so nothing needs remapping.
//
//     Template box("Box", [](GameObject& root) {
//         root.transform().size = {40, 40};
//         auto* image = root.AddComponent<Image>();
//         root.AddComponent<Box>()->image = image;
//     });
//     GameObject* piece = scene.Instantiate(box, layer);

#include <functional>
#include <string>
#include <utility>

namespace platform {

class GameObject;

class Template {
public:
    using Build = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    bool valid() const { return static_cast<bool>(build_); }
    void build(GameObject& root) const {
        if (build_) build_(root);
    }

private:
    std::string name_;
    Build build_;
};

}  // namespace platform
