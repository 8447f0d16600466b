#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Tween.h"
#include "screens/ViewLogo.h"
#include "screens/ViewlLoading.h"

using namespace platform;

namespace {

AnimationClip scaleClip(std::string name, std::vector<AnimationClip::Vec3Key> keys, bool loop) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    clip.vec3Tracks.push_back({"", AnimationClip::Property::LocalScale, std::move(keys)});
    return clip;
}

// The crate mark's three clips: it springs in, bobs while it holds, and fades out.
void addLoadingClips(Animation& ani) {
    ani.AddClip(scaleClip(ViewlLoading::CLIP_ENTRY,
                          {{0, Vec3::uniform(0.2f)}, {0.6f, Vec3::uniform(1.1f)}, {1.0f, Vec3::one()}}, false));
    ani.AddClip(scaleClip(ViewlLoading::CLIP_HOLD,
                          {{0, Vec3::one()}, {0.6f, Vec3{1.06f, 0.96f, 1}}, {1.2f, Vec3::one()}}, true));
    AnimationClip exit;
    exit.name = ViewlLoading::CLIP_EXIT;
    exit.alphaTracks.push_back({"", {{0, 1}, {ViewlLoading::EXIT_SECONDS, 0}}});
    ani.AddClip(std::move(exit));
}

}  // namespace

// The logo scene: the game's logo over the meadow, the crate mark springing in below it and a
// pulsing "Press any key"; the game scene loads behind it and takes over on a key press.
void BuildLogoScene(Scene& scene, const SpriteLoader& sprite) {
    scene.clearColor = screenstyle::PAGE;
    GameObject& root = *scene.root();
    GameObject* logoObject = AddPanel(root, "ViewLogo", true);
    logoObject->AddComponent<ViewLogo>();

    AddBackdrop(*logoObject, sprite);
    AddPicture(*logoObject, "logo", sprite("logo/logo.svg"), {0, 120, 0});

    GameObject* loading = logoObject->CreateChild("ViewlLoading");
    loading->transform().localPosition = {0, -110, 0};
    loading->transform().localScale = Vec3::uniform(0.6f);
    Image* mark = AddPicture(*loading, "ani", sprite("logo/logo_mark.svg"), {0, 0, 0});
    auto* ani = mark->gameObject().AddComponent<Animation>();
    addLoadingClips(*ani);
    loading->AddComponent<ViewlLoading>()->ani = ani;

    Label* press = AddTitle(*logoObject, "textPressKey", "Press any key", 44, {0, -260, 0}, {700, 60}, 4);
    press->gameObject().TweenScale(1.08f, 0.8f)->SetLoops(-1, LoopType::Yoyo);
}
