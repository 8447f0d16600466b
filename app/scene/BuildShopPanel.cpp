#include <array>
#include <string>

#include "app/scene/GameSceneBuilders.h"
#include "app/scene/PackCountdownPlate.h"
#include "app/scene/PanelFit.h"
#include "app/scene/ScreenWidgets.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasLayout.h"
#include "player/ViewShop.h"
#include "puzzle/core/Prices.h"

using namespace platform;

namespace {

constexpr float HEADER_Y = 262;    // middle of the panel's yellow header band
constexpr float CARDS_Y = -50;     // middle of the card row
constexpr float CARD_SPACING = 330;
constexpr float PLATE_LABEL_SIZE = 34;

const std::array<const char*, 3> SKIN_NAMES{"Crate worker", "Fox", "Robot"};
const std::array<const char*, 3> PACK_NAMES{"Pouch of gold", "Bag of gold", "Chest of gold"};

// Card-local places (the cards are 240 x 300): the label room on the plate at the bottom,
// right of the plate's mark on the skin cards, across the whole plate on the pack cards.
constexpr Vec3 PLATE_LABEL_AT{25, -95, 0};
constexpr Vec3 PACK_LABEL_AT{0, -95, 0};
constexpr Vec2 PLATE_LABEL_SIZE_BOX{130, 44};
// The countdown plate sits in the free room above its pack card, under the header band.
constexpr Vec3 COUNTDOWN_PLATE_AT{0, 200, 0};
constexpr float COUNTDOWN_PLATE_SCALE = 0.85f;

// Upright, the frame is a tall one: the back button, the gold counter and its refresh on the
// header's first row, the tabs on its second; the cards in a column, each with its name (and
// a pack's countdown plate) at its right; the word on packs under the header. Drawn at about
// its own size on a phone, every text is at least 12 CSS pixels there.
constexpr float UPRIGHT_ROW1_Y = 576;
constexpr float UPRIGHT_ROW2_Y = 476;
constexpr float UPRIGHT_CARD_X = -170;
constexpr float UPRIGHT_CARD_Y[3] = {178, -135, -448};
constexpr float UPRIGHT_NAME_X = 130;
constexpr Vec3 UPRIGHT_NAME_AT{UPRIGHT_NAME_X - UPRIGHT_CARD_X, 50, 0};  // card-local
constexpr Vec3 UPRIGHT_COUNTDOWN_AT{UPRIGHT_NAME_X - UPRIGHT_CARD_X, -40, 0};
constexpr float UPRIGHT_NOT_SOLD_Y = 366;
const std::string PACKS_NOT_SOLD_UPRIGHT = "Gold packs are not sold in this version:\nwin gold by playing levels";

// A tab button: its picture (open or closed) with the tab's name at the right of the mark.
Button* AddTab(GameObject& parent, const std::string& name, SpriteId face, float x, const std::string& caption) {
    Image* image = AddPicture(parent, name, face, {x, HEADER_Y, 0}, true);
    Button* button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    AddTitle(image->gameObject(), "caption", caption, 36, {36, 0, 0}, {180, 50}, 3);
    return button;
}

// A card button with nothing drawn itself: its faces are children, shown one at a time.
Button* AddCard(GameObject& parent, const std::string& name, float x) {
    GameObject* card = parent.CreateChild(name);
    card->transform().localPosition = {x, CARDS_Y, 0};
    card->transform().size = {240, 300};
    Image* hit = card->AddComponent<Image>();
    hit->color = {1, 1, 1, 0};  // catches taps over the whole card; the faces draw it
    Button* button = card->AddComponent<Button>();
    button->targetGraphic = hit;
    return button;
}

// A face of a card with the text on its plate (dark plates take light text).
GameObject* AddFace(GameObject& card, const std::string& name, SpriteId art, const std::string& plateText,
                    Color textColor, Vec3 labelAt = PLATE_LABEL_AT) {
    Image* face = AddPicture(card, name, art, {0, 0, 0});
    AddLabel(face->gameObject(), "caption", plateText, PLATE_LABEL_SIZE, labelAt, PLATE_LABEL_SIZE_BOX, textColor);
    return &face->gameObject();
}

// The pack's countdown label (named by its field) on a plate that says what the number counts;
// the plate hides itself while the pack is unlocked.
Label* AddCountdown(const ViewShop& shop, Button& card, int pack, const std::string& name, const SpriteLoader& sprite) {
    Image* plate = AddPicture(card.gameObject(), "countdownPlate", sprite("ui/stat_plate.svg"), COUNTDOWN_PLATE_AT);
    plate->transform().localScale = Vec3::uniform(COUNTDOWN_PLATE_SCALE);
    AddLabel(plate->gameObject(), "caption", "Days to unlock", 28, {-35, 0, 0}, {230, 50}, screenstyle::INK,
             TextAnchor::MiddleLeft);
    Label* countdown = AddLabel(plate->gameObject(), name, "", screenstyle::VALUE_SIZE, {115, 0, 0}, {70, 56},
                                screenstyle::INK, TextAnchor::MiddleRight);
    auto* watcher = card.gameObject().AddComponent<PackCountdownPlate>();
    watcher->shop = &shop;
    watcher->plate = &plate->gameObject();
    watcher->countdown = countdown;
    watcher->packIndex = pack;
    return countdown;
}

// The upright places of the header, the cards, their names and plates (see above); the frame
// and the word on packs change with the turn.
void LayOutUpright(ViewShop& shop, Image& frame, SpriteId uprightFrame) {
    GameObject& panel = shop.gameObject();
    std::vector<PortraitPlace> places = {
        {&shop.buttonBack->gameObject(), {-270, UPRIGHT_ROW1_Y, 0}},
        {panel.Find("counterGold"), {60, UPRIGHT_ROW1_Y, 0}},
        {&shop.buttonRefrush->gameObject(), {270, UPRIGHT_ROW1_Y, 0}},
        {&shop.buttonTypePlayer->gameObject(), {-150, UPRIGHT_ROW2_Y, 0}},
        {&shop.buttonTypeGold->gameObject(), {150, UPRIGHT_ROW2_Y, 0}},
        {shop.objNotSold, {0, UPRIGHT_NOT_SOLD_Y, 0}},
    };
    const std::array<Button*, 6> cards{shop.buttonP0, shop.buttonP1, shop.buttonP2,
                                       shop.buttonG0, shop.buttonG1, shop.buttonG2};
    for (size_t k = 0; k < cards.size(); ++k) {
        GameObject& card = cards[k]->gameObject();
        const Vec3 at{UPRIGHT_CARD_X, UPRIGHT_CARD_Y[k % 3], 0};
        places.push_back({&card, at});
        places.push_back({card.parent()->Find("name" + std::to_string(k % 3)), at + UPRIGHT_NAME_AT});
        if (GameObject* plate = card.Find("countdownPlate")) places.push_back({plate, UPRIGHT_COUNTDOWN_AT});
    }
    SetPortraitPlaces(panel, places);

    auto* layout = panel.GetComponent<CanvasLayout>();
    const SpriteId landscapeFrame = frame.sprite;
    const Vec2 landscapeSize = frame.transform().size;
    const Vec2 uprightSize = panel.engine().backend().spriteSize(uprightFrame);
    auto* notSold = shop.objNotSold->GetComponent<Label>();
    layout->onLayout = [place = layout->onLayout, image = &frame, notSold, landscapeFrame, landscapeSize, uprightFrame,
                        uprightSize](Vec2 canvas) {
        const bool upright = canvas.y > canvas.x;
        image->sprite = upright ? uprightFrame : landscapeFrame;
        image->transform().size = upright ? uprightSize : landscapeSize;
        notSold->text = upright ? PACKS_NOT_SOLD_UPRIGHT : ViewShop::PACKS_NOT_SOLD;
        notSold->transform().size.y = upright ? 72 : 36;
        place(canvas);
    };
}

}  // namespace

ViewShop* BuildShopPanel(GameObject& parent, const SpriteLoader& sprite) {
    GameObject* panel = AddPanel(parent, "ViewShop", false);
    ViewShop* shop = panel->AddComponent<ViewShop>();
    AddVeil(*panel, sprite);
    Image* frame = AddPicture(*panel, "frame", sprite("ui/panel_shop.svg"), {0, 0, 0}, true);

    // Header: back at the left, the two tabs, the gold counter and its refresh at the right.
    shop->buttonBack = AddIconButton(*panel, "buttonBack", sprite("ui/button_back.svg"), {-505, HEADER_Y, 0});
    shop->spriteBtnP = {sprite("shop/tab_skins_open.svg"), sprite("shop/tab_skins_closed.svg")};
    shop->spriteBtnG = {sprite("shop/tab_gold_open.svg"), sprite("shop/tab_gold_closed.svg")};
    shop->buttonTypePlayer = AddTab(*panel, "buttonTypePlayer", shop->spriteBtnP[0], -290, "Skins");
    shop->buttonTypeGold = AddTab(*panel, "buttonTypeGold", shop->spriteBtnG[1], 10, "Gold");
    Image* counter = AddPicture(*panel, "counterGold", sprite("ui/counter_gold.svg"), {325, HEADER_Y, 0});
    shop->textGold = AddLabel(counter->gameObject(), "textGold", "0", 36, {23, 3, 0}, {150, 40}, screenstyle::CREAM);
    shop->buttonRefrush = AddIconButton(*panel, "buttonRefrush", sprite("ui/button_refresh.svg"), {500, HEADER_Y, 0});

    // Skins tab: one card per skin with its three faces (for sale with the price, owned, worn).
    shop->objPlayer = panel->CreateChild("objPlayer");
    std::array<Button**, 3> skinButtons{&shop->buttonP0, &shop->buttonP1, &shop->buttonP2};
    std::array<std::array<GameObject*, 3>*, 3> skinFaces{&shop->buttonOjb0, &shop->buttonOjb1, &shop->buttonOjb2};
    for (int skin = 0; skin < 3; ++skin) {
        const std::string n = std::to_string(skin);
        Button* card = AddCard(*shop->objPlayer, "buttonP" + n, static_cast<float>(skin - 1) * CARD_SPACING);
        *skinButtons[static_cast<size_t>(skin)] = card;
        std::array<GameObject*, 3>& faces = *skinFaces[static_cast<size_t>(skin)];
        const std::string art = "shop/skin" + n;
        faces[0] = AddFace(card->gameObject(), "buttonOjb" + n + "_0", sprite(art + "_sale.svg"),
                           std::to_string(puzzle::kSkinPrices[static_cast<size_t>(skin)]), screenstyle::GOLD);
        faces[1] = AddFace(card->gameObject(), "buttonOjb" + n + "_1", sprite(art + "_owned.svg"), "Wear",
                           screenstyle::CREAM);
        faces[2] = AddFace(card->gameObject(), "buttonOjb" + n + "_2", sprite(art + "_worn.svg"), "Worn",
                           screenstyle::INK);
        AddLabel(*card->gameObject().parent(), "name" + n, SKIN_NAMES[static_cast<size_t>(skin)], 34,
                 {card->transform().localPosition.x, CARDS_Y - 185, 0}, {300, 44}, screenstyle::INK);
    }

    // Gold tab: three packs; packs 1 and 2 carry a countdown of login days above them.
    shop->objGold = panel->CreateChild("objGold");
    shop->objGold->SetActive(false);
    std::array<Button**, 3> packButtons{&shop->buttonG0, &shop->buttonG1, &shop->buttonG2};
    std::array<GameObject**, 3> packFaces{&shop->buttonGold0, &shop->buttonGold1, &shop->buttonGold2};
    for (int pack = 0; pack < 3; ++pack) {
        const std::string n = std::to_string(pack);
        Button* card = AddCard(*shop->objGold, "buttonG" + n, static_cast<float>(pack - 1) * CARD_SPACING);
        *packButtons[static_cast<size_t>(pack)] = card;
        *packFaces[static_cast<size_t>(pack)] =
            AddFace(card->gameObject(), "buttonGold" + n, sprite("shop/pack_" + n + ".svg"),
                    std::to_string(ViewShop::GOLD_PACKS[static_cast<size_t>(pack)]), screenstyle::GOLD, PACK_LABEL_AT);
        AddLabel(*shop->objGold, "name" + n, PACK_NAMES[static_cast<size_t>(pack)], 34,
                 {card->transform().localPosition.x, CARDS_Y - 185, 0}, {300, 44}, screenstyle::INK);
    }
    // Without the host activity nothing takes a payment: the tab says so under the packs.
    shop->objNotSold = &AddLabel(*shop->objGold, "textNotSold", ViewShop::PACKS_NOT_SOLD, 26, {0, CARDS_Y - 233, 0},
                                 {1000, 36}, screenstyle::INK)
                            ->gameObject();
    shop->textGold1 = AddCountdown(*shop, *shop->buttonG1, 1, "textGold1", sprite);
    shop->textGold2 = AddCountdown(*shop, *shop->buttonG2, 2, "textGold2", sprite);
    LayOutUpright(*shop, *frame, sprite("portrait/panel_shop.svg"));
    return shop;
}
