#pragma once
// The seam between the engine and a concrete front end (SDL2 window or headless).
// The engine owns the scene and produces a DrawList each frame; a backend turns
// platform events into InputEvents, measures and draws glyphs, loads sprites,
// plays audio and keeps time. Everything here is in canvas units unless a name
// says pixels: origin at the canvas centre, y growing upwards, 1280 x 720.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Vec2 {
    float x = 0, y = 0;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// Axis-aligned rectangle: centre and size.
struct Rect {
    float cx = 0, cy = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

// The canvas scaled uniformly into a window, centred. The canvas takes the window's shape
// around a reference rectangle of 1280 x 720 (720 x 1280 in a window taller than wide, a phone
// held upright) that it always contains: a wider window widens it, a squarer one heightens it,
// so that screens laid out for the reference stand whole in its middle and their backgrounds
// fill the rest. Shapes beyond 21:9 as ultra-wide screens are sold (64:27, 2560 x 1080), or
// 27:64 upright, keep that extreme shape, with bars beside it.
// Window pixels have y growing upwards with the origin at the bottom-left corner; canvas
// units have the origin at the centre.
inline constexpr float kWidestAspect = 64.0f / 27.0f;

struct CanvasFit {
    Vec2 window{kCanvasWidth, kCanvasHeight};  // window size in pixels
    Vec2 canvas{kCanvasWidth, kCanvasHeight};  // canvas size in canvas units
    float scale = 1;                           // window pixels per canvas unit

    static Vec2 canvasFor(Vec2 windowPixels) {
        const bool upright = windowPixels.y > windowPixels.x;
        const float along = upright ? windowPixels.y : windowPixels.x;  // the long side
        const float across = upright ? windowPixels.x : windowPixels.y;
        float aspect = across > 0 && along > 0 ? along / across : kCanvasWidth / kCanvasHeight;
        aspect = aspect < kWidestAspect ? aspect : kWidestAspect;
        Vec2 size{kCanvasWidth, kCanvasHeight};  // long side, short side
        if (aspect >= kCanvasWidth / kCanvasHeight)
            size.x = kCanvasHeight * aspect;
        else
            size.y = kCanvasWidth / aspect;
        return upright ? Vec2{size.y, size.x} : size;
    }
    bool portrait() const { return canvas.y > canvas.x; }

    static CanvasFit forWindow(Vec2 windowPixels) {
        CanvasFit fit;
        fit.window = windowPixels;
        fit.canvas = canvasFor(windowPixels);
        float sx = windowPixels.x / fit.canvas.x;
        float sy = windowPixels.y / fit.canvas.y;
        fit.scale = sx < sy ? sx : sy;
        if (!(fit.scale > 0)) fit.scale = 1;  // zero-sized or broken window size
        return fit;
    }
    Vec2 toCanvas(Vec2 windowPos) const {
        return {(windowPos.x - window.x / 2) / scale, (windowPos.y - window.y / 2) / scale};
    }
    Vec2 toWindow(Vec2 canvasPos) const {
        return {canvasPos.x * scale + window.x / 2, canvasPos.y * scale + window.y / 2};
    }
};

using SpriteId = int;   // -1 = none
using ClipId = int;     // -1 = none

// Key codes the game names (numbers as the game expects them).
namespace Key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int P = 112;          // lower-case letters are 97..122
inline constexpr int Delete = 127;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
inline constexpr int Home = 278;
inline constexpr int End = 279;
inline constexpr int F11 = 292;
inline constexpr int Mouse0 = 323;
inline constexpr int JoystickButton0 = 330;
inline constexpr int JoystickButton3 = 333;  // north face button (Y)
}  // namespace Key

struct InputEvent {
    enum class Type {
        KeyDown,      // key: a game key code
        KeyUp,
        PointerDown,  // pos: window pixels, y up; pointer: 0 mouse/first touch, >0 extra touches
        PointerMove,
        PointerUp,
        Text,         // text: UTF-8 typed text
        TextReplace,  // text: the whole content that the front end's own text box now holds
                      // for the focused field (a browser's input element: a phone's keyboard,
                      // pasting, an input method)
        Resize,       // window size changed
        Quit,
    };
    Type type = Type::KeyDown;
    int key = 0;
    int pointer = 0;
    Vec2 pos;
    std::string text;
    bool touch = false;  // pointer events: true when a finger on a touch screen made it
};

// One thing to draw, in drawing order. Positions are canvas units after the
// whole hierarchy's transform; size already includes scale (negative w = mirrored
// left-right, negative h = mirrored top-bottom).
// Sprite: the sprite stretched over dst. Fill: dst filled with color.
// Glyph: dst is the glyph's ink box (GlyphMetrics minX..maxX, minY..maxY placed at
// the pen position, times scale); the backend draws the glyph's ink stretched over it.
struct DrawItem {
    enum class Kind { Sprite, Glyph, Fill };
    Kind kind = Kind::Sprite;
    SpriteId sprite = -1;    // Sprite
    char32_t glyph = 0;      // Glyph: code point
    float fontSize = 0;      // Glyph: font size in canvas units (before scale)
    Rect dst;                // canvas units
    Color color;             // multiplied with the sprite/glyph; a = opacity
};

struct DrawList {
    Color clear{0, 0, 0, 1};
    std::vector<DrawItem> items;
};

// Glyph metrics for one code point at one font size, canvas units.
struct GlyphMetrics {
    float advance = 0;
    float minX = 0, maxX = 0;  // ink box relative to the pen position
    float minY = 0, maxY = 0;  // y up, relative to the baseline
};

// The text field that has the keyboard, as a front end with a text box of its own (a
// browser's input element, which brings up a phone's keyboard of the right kind) or with an
// input method's candidate window needs it.
struct TextInputTarget {
    enum class Kind { Text, Email, Password, Digits };
    Kind kind = Kind::Text;
    std::string text;      // the field's content
    int maxLength = 0;     // characters; 0 = no limit
    std::string autofill;  // what a browser may fill in: "username", "new-password", ... or ""
    Rect area;             // where the field is drawn, canvas units

    bool operator==(const TextInputTarget&) const = default;

    // "text", "email", "password" or "digits", as a web page names the kinds.
    static const char* kindName(Kind kind) {
        switch (kind) {
            case Kind::Email: return "email";
            case Kind::Password: return "password";
            case Kind::Digits: return "digits";
            case Kind::Text: break;
        }
        return "text";
    }
};

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual GlyphMetrics glyph(char32_t cp, float fontSize) = 0;
    virtual float lineHeight(float fontSize) = 0;
    virtual float ascent(float fontSize) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual ClipId loadClip(const std::string& path) = 0;  // -1 when it cannot be loaded
    virtual void playMusic(ClipId clip, bool loop, float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void stopMusic() = 0;
    virtual bool musicPlaying() const = 0;
    virtual void playEffect(ClipId clip, float volume) = 0;  // overlapping one-shots
    virtual void stopEffects() {}                            // silences every one-shot still sounding
};

class Backend {
public:
    virtual ~Backend() = default;

    // Drains platform events into out (appends).
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Blocks until an event arrives or maxSeconds pass (idle screens do not spin).
    virtual void waitEvents(double maxSeconds) = 0;
    // Sleeps the rest of a frame whatever arrives meanwhile (input waits for the next frame,
    // so a burst of events cannot make the wait return again and again).
    virtual void sleep(double seconds) { waitEvents(seconds); }

    virtual Vec2 windowPixels() const = 0;
    virtual void render(const DrawList& list) = 0;
    // Writes the last rendered frame to a PNG file; false on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;

    virtual SpriteId loadSprite(const std::string& path) = 0;  // -1 when missing
    virtual Vec2 spriteSize(SpriteId id) const = 0;            // canvas units
    virtual TextMetrics& text() = 0;
    virtual AudioDevice& audio() = 0;

    virtual double realTimeSeconds() const = 0;  // since start-up
    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
    // While text input is on: the focused field, again whenever any of it changes.
    virtual void showTextInput(const TextInputTarget& /*target*/) {}
    virtual void setFullscreen(bool on) = 0;
};

}  // namespace platform
