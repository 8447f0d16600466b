#include "app/scene/BuildGamePanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/scene/PanelFit.h"
#include "app/scene/ScreenBuilders.h"
#include "app/scene/ScreenWidgets.h"
#include "platform/engine/ui/CanvasLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"
#include "puzzle/Box.h"
#include "puzzle/ButtonDirection.h"
#include "puzzle/GameHanddler.h"
#include "puzzle/Player.h"
#include "puzzle/PrefabGoldJian.h"
#include "puzzle/RectColor.h"
#include "puzzle/ViewGame.h"
#include "puzzle/Wall.h"

using namespace platform;

namespace {

// Side strips beside the board mat (x -342 .. 342): counters and the guide on the left (its
// lower half stays free for the optional joystick), buttons and the direction cross on the
// right.
constexpr float LEFT_STRIP_X = -491;
constexpr float RIGHT_STRIP_X = 491;
constexpr float BUTTON_COLUMN = 69;  // half the distance of the two button columns
constexpr float DIRECTION_SIZE = 92;
constexpr Vec3 DIRECTION_CROSS{RIGHT_STRIP_X, -190, 0};
constexpr float STRIP_CAPTION_SIZE = 26;
// The board's frame: the mat of the background in landscape, above the message line, so that
// a message never hides a cell; in portrait a mat of its own.
constexpr float LANDSCAPE_FRAME_TOP = 312;
constexpr float LANDSCAPE_FRAME_BOTTOM = MESSAGE_LINE_LANDSCAPE.cy + MESSAGE_LINE_LANDSCAPE.h / 2 + 4;
constexpr Rect LANDSCAPE_FRAME{0, (LANDSCAPE_FRAME_TOP + LANDSCAPE_FRAME_BOTTOM) / 2, 640,
                               LANDSCAPE_FRAME_TOP - LANDSCAPE_FRAME_BOTTOM};
constexpr Rect PORTRAIT_FRAME{0, 160, 640, 636};
constexpr float PORTRAIT_TOP_ROW = 580;     // the three counters
constexpr float PORTRAIT_PLATE_GAP = 235;   // between the counters' centres
constexpr float PORTRAIT_BUTTONS_X = -180;  // the buttons' block left, the cross right (mirrored)

// The first-level guide: a narrow column in the left strip, two lines on the mat upright.
constexpr const char* GUIDE_TEXT = "Push the crate\nonto the target:\npress LEFT\nor tap the left\narrow";
constexpr const char* GUIDE_TEXT_WIDE = "Push the crate onto the target:\npress LEFT or tap the left arrow";
constexpr Vec2 GUIDE_SIZE{280, 200};
constexpr Vec2 GUIDE_SIZE_WIDE{640, 80};

// Where an object of the puzzle screen stands in either canvas.
struct Placement {
    GameObject* object;
    Vec3 landscape;
    Vec3 portrait;
};
constexpr float PIECE_SIZE = 40;
constexpr float PLAYER_FPS = 4;

Image* addPieceImage(GameObject& root, SpriteId sprite) {
    root.transform().size = {PIECE_SIZE, PIECE_SIZE};
    Image* image = root.AddComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

std::vector<SpriteId> frames(const SpriteLoader& sprite, int skin, const std::string& state) {
    std::vector<SpriteId> list;
    for (int frame = 0; frame < 4; ++frame)
        list.push_back(sprite("player/skin" + std::to_string(skin) + "_" + state + "_" + std::to_string(frame) + ".svg"));
    return list;
}

// The player: one child per skin, each animated in its three views; the first state is the
// front view, in which a skin starts whenever it is shown.
Template playerTemplate(const SpriteLoader& sprite) {
    std::vector<std::vector<SpriteId>> skins;
    for (int skin = 0; skin < 3; ++skin)
        for (const char* state : {"daiji", "daiji_hou", "daiji_ce"}) skins.push_back(frames(sprite, skin, state));
    return Template("Player", [skins](GameObject& root) {
        root.transform().size = {PIECE_SIZE, PIECE_SIZE};
        root.setTag("player");
        Player* player = root.AddComponent<Player>();
        for (std::size_t skin = 0; skin < 3; ++skin) {
            GameObject* look = root.CreateChild("skin" + std::to_string(skin));
            addPieceImage(*look, skins[skin * 3][0]);
            Animator* animator = look->AddComponent<Animator>();
            animator->AddState(player->anim_down, skins[skin * 3], PLAYER_FPS);
            animator->AddState(player->anim_up, skins[skin * 3 + 1], PLAYER_FPS);
            animator->AddState(player->anim_left, skins[skin * 3 + 2], PLAYER_FPS);
            player->objAni[skin] = animator;
        }
    });
}

Template boxTemplate(const SpriteLoader& sprite) {
    const SpriteId normal = sprite("board/box.svg");
    const SpriteId onTarget = sprite("board/box_on_target.svg");
    return Template("Box", [normal, onTarget](GameObject& root) {
        root.transform().size = {PIECE_SIZE, PIECE_SIZE};
        Box* box = root.AddComponent<Box>();
        box->normalSprite = normal;
        box->onTargetSprite = onTarget;
        box->image = addPieceImage(*root.CreateChild("look"), normal);
    });
}

Template targetTemplate(const SpriteLoader& sprite) {
    const SpriteId look = sprite("board/target.svg");
    return Template("Target", [look](GameObject& root) {
        root.setTag("target");
        addPieceImage(root, look);
    });
}

Template wallTemplate(const SpriteLoader& sprite) {
    const std::vector<SpriteId> looks{sprite("board/wall_0.svg"), sprite("board/wall_1.svg")};
    return Template("Wall", [looks](GameObject& root) {
        Wall* wall = root.AddComponent<Wall>();
        wall->sprites = looks;
        wall->image = addPieceImage(root, looks[0]);
    });
}

Template floorTemplate(const SpriteLoader& sprite) {
    const std::vector<SpriteId> looks{sprite("board/floor_0.svg"), sprite("board/floor_1.svg"),
                                      sprite("board/floor_2.svg")};
    return Template("Rect", [looks](GameObject& root) {
        RectColor* floor = root.AddComponent<RectColor>();
        floor->sprites = looks;
        floor->image = addPieceImage(root, looks[0]);
    });
}

// The floating amount: a coin with the number beside it.
Template goldIndicatorTemplate(const SpriteLoader& sprite) {
    const SpriteId coin = sprite("ui/coin.svg");
    return Template("PrefabGoldJian", [coin](GameObject& root) {
        root.transform().size = {120, 56};
        PrefabGoldJian* indicator = root.AddComponent<PrefabGoldJian>();
        indicator->image = AddPicture(root, "image", coin, {-36, 0, 0});
        indicator->textNum = AddLabel(root, "textNum", "0", 36, {28, 0, 0}, {80, 48}, screenstyle::GOLD,
                                      TextAnchor::MiddleLeft);
    });
}

// A counter plate with its value label in the plate's dark slot.
Label* addCounter(GameObject& panel, const SpriteLoader& sprite, const std::string& art, const std::string& plateName,
                  const std::string& labelName, Vec3 position) {
    Image* plate = AddPicture(panel, plateName, sprite(art), position);
    return AddLabel(plate->gameObject(), labelName, "0", 34, {23, 2, 0}, {150, 40}, screenstyle::CREAM);
}

// A button of the right strip. The strips show the day and the dusk background: a light
// caption with a dark shadow reads on both. A price ("Undo 50") carries the coin after the
// number, the caption moved left by half the coin so that both stay centred.
Button* addStripButton(GameObject& panel, const std::string& name, SpriteId icon, Vec3 position,
                       const std::string& caption, SpriteId coin = -1) {
    Button* button = AddIconButton(panel, name, icon, position, caption);
    GameObject* captionObject = button->gameObject().Find("caption");
    Label* text = captionObject ? captionObject->GetComponent<Label>() : nullptr;
    if (!text) return button;
    text->color = screenstyle::CREAM;
    text->fontSize = STRIP_CAPTION_SIZE;
    if (coin >= 0) {
        constexpr float COIN = 26;
        constexpr float GAP = 3;
        captionObject->transform().localPosition.x -= (COIN + GAP) / 2;
        const Vec3 at =
            captionObject->transform().localPosition + Vec3{text->preferredWidth() / 2 + GAP + COIN / 2, 0, 0};
        AddPicture(button->gameObject(), "coin", coin, at)->transform().size = {COIN, COIN};
    }
    Label* shadow = AddLabel(button->gameObject(), "captionShadow", text->text, text->fontSize,
                             captionObject->transform().localPosition + Vec3{2, -2, 0}, captionObject->transform().size,
                             screenstyle::INK);
    shadow->gameObject().SetSiblingIndex(captionObject->GetSiblingIndex());
    return button;
}

GameObject* addDirectionButton(GameObject& panel, const std::string& name, SpriteId icon, Direction dir, Vec3 offset) {
    Image* face = AddPicture(panel, name, icon, DIRECTION_CROSS + offset, true);
    face->transform().size = {DIRECTION_SIZE, DIRECTION_SIZE};
    face->gameObject().AddComponent<ButtonDirection>()->dir_value = dir;
    return &face->gameObject();
}

}  // namespace

ViewGame* BuildGamePanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewGame", false);
    ViewGame* game = panel->AddComponent<ViewGame>();
    panel->AddComponent<GameHanddler>();

    // Background (day and dusk by level) and the board's two layers, floor beneath pieces.
    game->backdrop.spriteMapBack = {sprite("backgrounds/background_0.svg"), sprite("backgrounds/background_1.svg")};
    game->backdrop.imageMapBack = AddPicture(*panel, "imageMapBack", game->backdrop.spriteMapBack[0], {0, 0, 0});
    game->backdrop.spriteMat = {sprite("ui/board_mat_0.svg"), sprite("ui/board_mat_1.svg")};
    game->backdrop.imageMat = AddPicture(*panel, "imageMat", game->backdrop.spriteMat[0], {0, 0, 0});
    game->backdrop.imageMat->gameObject().SetActive(false);
    game->pieces.rectCorParent = panel->CreateChild("rectCorParent");
    game->pieces.objsParent = panel->CreateChild("objsParent");

    game->pieces.playerPrefab = playerTemplate(sprite);
    game->pieces.boxPrefab = boxTemplate(sprite);
    game->pieces.targetPrefab = targetTemplate(sprite);
    game->pieces.wallPrefab = wallTemplate(sprite);
    game->pieces.rectPrefab = floorTemplate(sprite);

    // Left strip: the level with its best step count, steps and gold, then the first-level
    // guide.
    game->textLevel = addCounter(*panel, sprite, "ui/counter_level.svg", "plateLevel", "textLevel", {LEFT_STRIP_X, 300, 0});
    game->textBest = AddLabel(*panel, "textBest", "", 26, {LEFT_STRIP_X + 23, 252, 0}, {200, 32}, screenstyle::INK);
    game->textBest->gameObject().SetActive(false);
    game->textStep = addCounter(*panel, sprite, "ui/counter_steps.svg", "plateStep", "textStep", {LEFT_STRIP_X, 200, 0});
    game->textGold = addCounter(*panel, sprite, "ui/counter_gold.svg", "plateGold", "textGold", {LEFT_STRIP_X, 125, 0});
    Label* guide = AddLabel(*panel, "objGuidText", GUIDE_TEXT, 30, {LEFT_STRIP_X, -20, 0}, GUIDE_SIZE, screenstyle::INK);
    guide->lineSpacing = 1.1f;
    game->objGuidText = &guide->gameObject();

    // Right strip: the four controls in two rows, the direction cross below them.
    const SpriteId coin = sprite("ui/coin.svg");
    game->buttonPause = addStripButton(*panel, "buttonPause", sprite("ui/button_pause.svg"),
                                       {RIGHT_STRIP_X - BUTTON_COLUMN, 250, 0}, "Pause");
    game->buttonStepBack = addStripButton(*panel, "buttonStepBack", sprite("ui/button_undo.svg"),
                                          {RIGHT_STRIP_X + BUTTON_COLUMN, 250, 0},
                                          "Undo " + std::to_string(ViewGame::UNDO_PRICE), coin);
    game->buttonAgain = addStripButton(*panel, "buttonAgain", sprite("ui/button_restart.svg"),
                                       {RIGHT_STRIP_X - BUTTON_COLUMN, 95, 0}, "Restart");
    game->buttonJump = addStripButton(*panel, "buttonJump", sprite("ui/button_skip.svg"),
                                      {RIGHT_STRIP_X + BUTTON_COLUMN, 95, 0},
                                      "Skip " + std::to_string(ViewGame::SKIP_PRICE), coin);
    // Left strip, below the guide: the hint.
    game->buttonHint = addStripButton(*panel, "buttonHint", sprite("ui/button_hint.svg"), {LEFT_STRIP_X, -200, 0},
                                      "Hint " + std::to_string(ViewGame::HINT_PRICE), coin);
    game->imageBtnBack = game->buttonStepBack->GetComponent<Image>();
    game->spriteBtnBack = {sprite("ui/button_undo_off.svg"), sprite("ui/button_undo.svg")};

    const float step = DIRECTION_SIZE;
    GameObject* up = addDirectionButton(*panel, "buttonUp", sprite("ui/button_dir_up.svg"), Direction::UP, {0, step, 0});
    GameObject* down =
        addDirectionButton(*panel, "buttonDown", sprite("ui/button_dir_down.svg"), Direction::DOWN, {0, -step, 0});
    GameObject* left =
        addDirectionButton(*panel, "buttonLeft", sprite("ui/button_dir_left.svg"), Direction::LEFT, {-step, 0, 0});
    GameObject* right =
        addDirectionButton(*panel, "buttonRight", sprite("ui/button_dir_right.svg"), Direction::RIGHT, {step, 0, 0});

    // The guide's hand points at the left button, its fingertip on the button's centre.
    Image* hand = AddPicture(*panel, "objHand", sprite("ui/focus_hand.svg"),
                             left->transform().localPosition + Vec3{25, -35, 0});
    game->objHand = &hand->gameObject();

    // Gold indicators rise from below the gold counter into it.
    game->goldJian.prefabGoldJian = goldIndicatorTemplate(sprite);
    game->goldJian.parentGoldJian = panel->CreateChild("parentGoldJian");
    game->goldJian.parentGoldJian->transform().localPosition = {LEFT_STRIP_X, 125 - PrefabGoldJian::RISE_TO_Y, 0};
    game->goldJian.mbPos = game->goldJian.parentGoldJian->CreateChild("mbPos");

    // Standing upright: the counters above the board, the board across the width, the four
    // buttons and the direction cross below it, side by side.
    std::vector<Placement> places;
    auto place = [&places](GameObject& object, Vec3 portrait) {
        places.push_back({&object, object.transform().localPosition, portrait});
    };
    place(*game->textLevel->gameObject().parent(), {-PORTRAIT_PLATE_GAP, PORTRAIT_TOP_ROW, 0});
    place(game->textBest->gameObject(), {-PORTRAIT_PLATE_GAP + 23, PORTRAIT_TOP_ROW - 44, 0});
    place(*game->textStep->gameObject().parent(), {0, PORTRAIT_TOP_ROW, 0});
    place(*game->textGold->gameObject().parent(), {PORTRAIT_PLATE_GAP, PORTRAIT_TOP_ROW, 0});
    place(*game->goldJian.parentGoldJian, {PORTRAIT_PLATE_GAP, PORTRAIT_TOP_ROW - PrefabGoldJian::RISE_TO_Y, 0});
    // Upright the guide reads in two lines on the mat above level 1's board.
    place(*game->objGuidText, {0, PORTRAIT_FRAME.cy + 260, 0});
    const float buttonsTop = PORTRAIT_FRAME.cy - PORTRAIT_FRAME.h / 2 - 95;
    place(game->buttonPause->gameObject(), {PORTRAIT_BUTTONS_X - BUTTON_COLUMN, buttonsTop, 0});
    place(game->buttonStepBack->gameObject(), {PORTRAIT_BUTTONS_X + BUTTON_COLUMN, buttonsTop, 0});
    place(game->buttonAgain->gameObject(), {PORTRAIT_BUTTONS_X - BUTTON_COLUMN, buttonsTop - 155, 0});
    place(game->buttonJump->gameObject(), {PORTRAIT_BUTTONS_X + BUTTON_COLUMN, buttonsTop - 155, 0});
    const Vec3 cross{-PORTRAIT_BUTTONS_X, buttonsTop - 165, 0};
    place(*up, cross + Vec3{0, step, 0});
    place(*down, cross + Vec3{0, -step, 0});
    place(*left, cross + Vec3{-step, 0, 0});
    place(*right, cross + Vec3{step, 0, 0});
    place(*game->objHand, cross + Vec3{-step, 0, 0} + Vec3{25, -35, 0});
    // The hint in the corner above the right arrow, its caption clear of it.
    place(game->buttonHint->gameObject(), cross + Vec3{step + 22, step + 50, 0});

    const std::array<SpriteId, 2> landscapeLooks = game->backdrop.spriteMapBack;
    const std::array<SpriteId, 2> portraitLooks = {sprite("portrait/scenery_0.svg"), sprite("portrait/scenery_1.svg")};
    const Vec2 landscapeSize = game->backdrop.imageMapBack->transform().size;
    const Vec2 portraitSize = panel->engine().backend().spriteSize(portraitLooks[0]);
    panel->GetComponent<CanvasLayout>()->onLayout = [panel, game, guide, places, landscapeLooks, portraitLooks,
                                                      landscapeSize, portraitSize](Vec2 canvas) {
        const bool portrait = canvas.y > canvas.x;
        // A landscape canvas longer than 16:9 either way stretches the background, its mat
        // with it, and spreads the side strips as far, so that they stay beside the mat.
        const float spreadX = portrait ? 1 : std::max(1.0f, canvas.x / kCanvasWidth);
        const float spreadY = portrait ? 1 : std::max(1.0f, canvas.y / kCanvasHeight);
        for (const Placement& p : places) {
            const Vec3 landscape{p.landscape.x * spreadX, p.landscape.y * spreadY, p.landscape.z};
            p.object->transform().localPosition = portrait ? p.portrait : landscape;
        }
        guide->text = portrait ? GUIDE_TEXT_WIDE : GUIDE_TEXT;
        guide->color = portrait ? screenstyle::CREAM : screenstyle::INK;
        guide->gameObject().transform().size = portrait ? GUIDE_SIZE_WIDE : GUIDE_SIZE;
        panel->transform().size = canvas;
        // Each look is drawn at its own size: upright the scenery is made for the upright canvas.
        const Vec2 backSize = portrait ? portraitSize : landscapeSize;
        game->backdrop.imageMapBack->transform().size = backSize;
        CoverCanvas(*panel, 1, canvas);
        // Upright the scenery (no mat in it) covers a canvas taller than 9:16.
        float cover = 1;
        if (backSize.x > 0 && backSize.y > 0) cover = std::max({1.0f, canvas.x / backSize.x, canvas.y / backSize.y});
        game->backdrop.imageMapBack->transform().localScale = portrait ? Vec3::uniform(cover) : Vec3{spreadX, spreadY, 1};

        // Landscape shows the mat drawn into the background; portrait the scenery with the mat
        // apart, under the board.
        game->backdrop.spriteMapBack = portrait ? portraitLooks : landscapeLooks;
        const auto look = static_cast<std::size_t>(std::clamp(game->backdrop.curMapIndex, 0, 1));
        if (game->backdrop.imageMapBack) game->backdrop.imageMapBack->sprite = game->backdrop.spriteMapBack[look];
        game->pieces.boardFrame = portrait ? PORTRAIT_FRAME : LANDSCAPE_FRAME;
        GameObject& mat = game->backdrop.imageMat->gameObject();
        mat.SetActive(portrait);
        const float matScale = game->pieces.boardFrame.w / LANDSCAPE_FRAME.w;
        mat.transform().localScale = Vec3::uniform(matScale);
        mat.transform().localPosition = {game->pieces.boardFrame.cx, game->pieces.boardFrame.cy - 5 * matScale, 0};
        game->FitBoardToFrame();
    };
    return game;
}
