// crateline_board_mockup OUTPUT.png SCALE ART_DIR LEVEL_INDEX [targets-over|targets-under [X Y W H]]
// Composes the puzzle screen the way the game places its pieces: a 16 x 16 grid of
// 40-unit cells centred on the 1280 x 720 canvas, pieces drawn at 1/1.1, floor pieces
// 10 units lower in their own layer beneath the pieces, walls alternating by row, the
// floor look by level mod 3 and the background by level mod 2. Pieces are drawn in the
// game's creation order (targets under boxes and the player come last, so they lie on
// top); "targets-under" draws them first instead, to compare the two orders. A few
// screen controls are laid around the board to judge the whole screen. X Y W H (canvas
// units from the top left) keep only that part of the picture, for close looks.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/tools/SvgRaster.h"

namespace {

constexpr int kCanvasW = 1280, kCanvasH = 720, kCell = 40;

// Two sample rooms: a small one with boxes and targets apart and one with boxes already
// on their targets (codes: -1 outside, 0 floor, 1 wall, 2 player, 3 box, 5 target,
// 7 player on target, 8 box on target).
const int kRooms[2][16][16] = {
    {
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 0, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 3, 0, 1, -1, 1, 1, 1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 3, 2, 1, -1, 1, 5, 1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 1, 1, 3, 1, 1, 1, 5, 1, -1, -1, -1, -1},
        {-1, -1, -1, -1, 1, 1, 0, 0, 0, 0, 5, 1, -1, -1, -1, -1},
        {-1, -1, -1, -1, 1, 0, 0, 0, 1, 0, 0, 1, -1, -1, -1, -1},
        {-1, -1, -1, -1, 1, 0, 0, 0, 1, 1, 1, 1, -1, -1, -1, -1},
        {-1, -1, -1, -1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    {
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1},
        {-1, -1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, -1, -1, -1},
        {-1, -1, 1, 0, 8, 0, 1, 0, 3, 5, 0, 0, 1, -1, -1, -1},
        {-1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1, -1, -1},
        {-1, -1, 1, 1, 0, 1, 1, 1, 0, 8, 8, 0, 1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 0, 7, 1, 0, 0, 0, 0, 1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 3, 0, 1, 1, 1, 0, 1, 1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 5, 0, 8, 0, 3, 0, 0, 1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 1, -1, -1, -1, -1},
        {-1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
};

struct Sprite {
    std::string file;  // relative to the art folder
    double x, y;       // centre, canvas units, origin at the canvas centre, y up
    double scale;      // of the piece, 1 = natural size
    bool mirrored;
};

class Composer {
public:
    Composer(std::string artDir, double scale) : artDir_(std::move(artDir)), scale_(scale) {
        sheet_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasW * scale), static_cast<int>(kCanvasH * scale),
                                                32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(sheet_, nullptr, SDL_MapRGB(sheet_->format, 24, 24, 36));
    }
    ~Composer() { SDL_FreeSurface(sheet_); }

    void draw(const Sprite& s) {
        // Rasterised at the size it is shown, as the game's sprite store does.
        assettools::SvgImage image = assettools::rasteriseSvg(artDir_ + "/" + s.file, scale_ * s.scale);
        if (!image.surface) {
            std::fprintf(stderr, "%s: %s\n", s.file.c_str(), image.error.c_str());
            ++missing_;
            return;
        }
        if (s.mirrored) mirror(image.surface);
        SDL_Rect at{static_cast<int>(std::lround((kCanvasW / 2.0 + s.x) * scale_ - image.surface->w / 2.0)),
                    static_cast<int>(std::lround((kCanvasH / 2.0 - s.y) * scale_ - image.surface->h / 2.0)), 0, 0};
        SDL_SetSurfaceBlendMode(image.surface, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(image.surface, nullptr, sheet_, &at);
        SDL_FreeSurface(image.surface);
    }

    bool save(const std::string& path, SDL_Rect crop) {
        if (crop.w <= 0 || crop.h <= 0) return IMG_SavePNG(sheet_, path.c_str()) == 0;
        SDL_Rect area{static_cast<int>(crop.x * scale_), static_cast<int>(crop.y * scale_),
                      static_cast<int>(crop.w * scale_), static_cast<int>(crop.h * scale_)};
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SetSurfaceBlendMode(sheet_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(sheet_, &area, part, nullptr);
        bool ok = IMG_SavePNG(part, path.c_str()) == 0;
        SDL_FreeSurface(part);
        return ok;
    }
    int missing() const { return missing_; }

private:
    static void mirror(SDL_Surface* s) {
        for (int y = 0; y < s->h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w / 2; ++x) std::swap(row[x], row[s->w - 1 - x]);
        }
    }

    std::string artDir_;
    double scale_;
    SDL_Surface* sheet_;
    int missing_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUTPUT.png SCALE ART_DIR LEVEL_INDEX [targets-over|targets-under [X Y W H]]\n",
                     argv[0]);
        return 2;
    }
    const double scale = std::atof(argv[2]);
    const int level = std::atoi(argv[4]);
    const bool targetsUnder = argc > 5 && std::string(argv[5]) == "targets-under";
    const auto& room = kRooms[level % 2];
    Composer composer(argv[3], scale);

    composer.draw({"backgrounds/background_" + std::to_string(level % 2) + ".svg", 0, 0, 1, false});

    const double piece = 1.0 / 1.1;
    const int startX = kCell / 2 - kCanvasW / 2 + (kCanvasW - 16 * kCell) / 2;
    const int startY = 310 - kCell / 2;
    auto cellX = [&](int row) { return static_cast<double>(startX + row * kCell); };
    auto cellY = [&](int line) { return static_cast<double>(startY - line * kCell); };

    const std::string floor = "board/floor_" + std::to_string(level % 3) + ".svg";
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            if (room[i][j] != -1 && room[i][j] != 1) composer.draw({floor, cellX(j), cellY(i) - 10, piece, false});

    std::vector<Sprite> pieces, late;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            int code = room[i][j];
            double x = cellX(j), y = cellY(i);
            if (code == 1) pieces.push_back({"board/wall_" + std::to_string(j % 2) + ".svg", x, y, piece, false});
            if (code == 2 || code == 7) pieces.push_back({"player/skin0_daiji_0.svg", x, y, piece, false});
            if (code == 3) pieces.push_back({"board/box.svg", x, y, piece, false});
            if (code == 8) pieces.push_back({"board/box_on_target.svg", x, y, piece, false});
            if (code == 5) pieces.push_back({"board/target.svg", x, y, piece, false});
            if (code == 7 || code == 8) late.push_back({"board/target.svg", x, y, piece, false});
        }
    if (targetsUnder)
        for (const Sprite& s : late) composer.draw(s);
    for (const Sprite& s : pieces) composer.draw(s);
    if (!targetsUnder)
        for (const Sprite& s : late) composer.draw(s);

    // The screen's controls around the board.
    const std::vector<Sprite> controls = {
        {"ui/button_pause.svg", -560, 280, 1, false},
        {"ui/counter_gold.svg", -470, 180, 1, false},
        {"ui/counter_steps.svg", -470, 100, 1, false},
        {"ui/counter_level.svg", -470, 20, 1, false},
        {"ui/button_undo.svg", 420, 280, 1, false},
        {"ui/button_restart.svg", 530, 280, 1, false},
        {"ui/button_skip.svg", 420, 170, 1, false},
        {"ui/button_dir_up.svg", 480, -110, 1, false},
        {"ui/button_dir_left.svg", 370, -220, 1, false},
        {"ui/button_dir_right.svg", 590, -220, 1, false},
        {"ui/button_dir_down.svg", 480, -290, 1, false},
        {"player/skin1_daiji_ce_0.svg", -520, -200, 2, false},
        {"player/skin2_daiji_hou_0.svg", -420, -200, 2, false},
        {"player/skin0_daiji_ce_1.svg", -470, -290, 2, true},
    };
    for (const Sprite& s : controls) composer.draw(s);

    SDL_Rect crop{0, 0, 0, 0};
    if (argc > 9) crop = {std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9])};
    if (!composer.save(argv[1], crop)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (composer.missing() > 0) std::fprintf(stderr, "%d pieces were missing\n", composer.missing());
    return 0;
}
