#pragma once
// The few pieces every screen builder puts together: full-screen panels, the dimming veil,
// pictures, icon buttons with a caption, and labels, in the game's colours. Sizes and
// positions are canvas units (1280 x 720, origin at the centre, y up).

#include <string>

#include "app/scene/SpriteLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"

namespace screenstyle {

inline constexpr platform::Color INK{0.169f, 0.165f, 0.298f, 1};        // outlines, text on plates
inline constexpr platform::Color CREAM{1.0f, 0.97f, 0.88f, 1};          // text on dark and coloured art
// The page and window around the canvas where a screen's shape leaves bars (#1d2b4a).
inline constexpr platform::Color PAGE{0.114f, 0.169f, 0.290f, 1};
inline constexpr platform::Color GOLD{1.0f, 0.84f, 0.35f, 1};
inline constexpr platform::Color VEIL{0.110f, 0.106f, 0.200f, 0.55f};  // dims the screen under dialogs
inline constexpr float TITLE_SIZE = 52;
inline constexpr float CAPTION_SIZE = 30;  // under icon buttons: readable from a sofa
inline constexpr float VALUE_SIZE = 40;
inline constexpr float TITLE_SPACING = 4;       // letter spacing of titles at TITLE_SIZE
inline constexpr platform::Vec3 TITLE_SHADOW_OFFSET{0, -4, 0};


}  // namespace screenstyle

// A full-canvas panel object under parent, hidden unless shown is true. A panel on the
// scene's root fits itself to the canvas (PanelFit.h) when it starts and when the canvas
// turns.
platform::GameObject* AddPanel(platform::GameObject& parent, const std::string& name, bool shown);
// A picture at its art's own size; raycast makes it catch taps (a frame that blocks the
// screen beneath).
platform::Image* AddPicture(platform::GameObject& parent, const std::string& name, platform::SpriteId sprite,
                            platform::Vec3 position, bool raycast = false);
// The full-screen veil that dims and blocks the screen beneath a dialog.
// The day meadow behind the menus, with its upright look for portrait screens.
platform::Image* AddBackdrop(platform::GameObject& panel, const SpriteLoader& sprite);
platform::Image* AddVeil(platform::GameObject& parent, const SpriteLoader& sprite);
platform::Label* AddLabel(platform::GameObject& parent, const std::string& name, const std::string& text,
                          float fontSize, platform::Vec3 position, platform::Vec2 size,
                          platform::Color color = screenstyle::CREAM,
                          platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);
// A one-line title with its letters spread by letterSpacing (label-local units).
platform::Label* AddTitle(platform::GameObject& parent, const std::string& name, const std::string& text,
                          float fontSize, platform::Vec3 position, platform::Vec2 size, float letterSpacing,
                          platform::Color color = screenstyle::INK);
// A cream title on a dialog's coloured header band, over an ink drop shadow (the sibling
// "<name>Shadow", drawn first) so that it reads on the light greens, blues and reds.
platform::Label* AddBandTitle(platform::GameObject& parent, const std::string& name, const std::string& text,
                              platform::Vec3 position, platform::Vec2 size,
                              float letterSpacing = screenstyle::TITLE_SPACING);
// A button showing one icon, with an optional caption under it (a child named "caption").
platform::Button* AddIconButton(platform::GameObject& parent, const std::string& name, platform::SpriteId icon,
                                platform::Vec3 position, const std::string& caption = "");
