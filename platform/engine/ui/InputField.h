#pragma once
// A one-line text input. A tap focuses it (the platform's text input starts); typed text is
// appended at the end, Backspace removes the last character, Return submits and ends the
// edit; a tap elsewhere ends the edit too. Passwords show one '*' per character. The
// content is cut to characterLimit characters (0 = no limit).
// The field draws its caret; the content is shown by textComponent, a label usually on a
// child; placeholder is shown while the content is empty.

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Label.h"
#include "platform/engine/ui/PointerHandlers.h"

namespace platform {

class InputField : public Graphic, public PointerClickHandler {
public:
    enum class ContentType { Standard, Password };

    InputField() { color = {0, 0, 0, 1}; }  // the caret's colour

    Ref<Label> textComponent;
    Ref<GameObject> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    bool interactable = true;
    float caretWidth = 2;
    float caretBlinkRate = 0.85f;  // blinks per second

    Event<const std::string&> onValueChanged;  // after every change of the content
    Event<const std::string&> onEndEdit;       // the edit ended (Return, tap elsewhere, focus lost)
    Event<const std::string&> onSubmit;        // Return

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);  // cut to the limit; onValueChanged when it changed
    void SetTextWithoutNotify(std::string_view text);
    std::string displayText() const;      // what the label shows

    bool isFocused() const;
    void ActivateInputField();    // takes the keyboard focus
    void DeactivateInputField();  // gives it up (onEndEdit)

    void OnPointerClick(const PointerEventData& event) override;
    void draw(DrawContext& context, const WorldTransform& world, float groupAlpha) const override;

    // Event system side.
    void typeText(std::string_view utf8);
    void backspace();
    void submit();
    void focusGained();
    void focusLost();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool IsInteractable() const;
    void refreshDisplay();
    bool assign(std::string_view text);  // true when the content changed

    std::string text_;
    double focusTime_ = 0;
};

}  // namespace platform
