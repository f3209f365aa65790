#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TextInput.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// The on-screen keyboard: the pad a field's keyboard kind asks for, where each key sits in
// the keyboard's area and what a tap on it means. Letters and a space for text, digits and
// punctuation for `NumbersAndPunctuation` (with a key back to the letters), a digit grid for
// the number, decimal and phone pads; e-mail and link fields get "@" or "/" and "." beside the
// space. It types Latin letters, digits and punctuation only: Chinese comes from the host's
// input method. The window owns one, sends it the touches on the keyboard's area and carries
// out the keys; the renderer draws the keys it lists. It does not change any text itself.
class Keyboard {
public:
    enum class Page { Letters, Capitals, Numbers, DigitPad };
    enum class Action { Insert, Backspace, Return, Shift, ToNumbers, ToLetters, Dismiss, None };
    // The caption of the key on every pad that closes the keyboard.
    static constexpr const char* dismissLabel = "收起";

    struct Key {
        Rect frame; // window points
        std::string label;
        Action action = Action::Insert;
        // What Insert types.
        std::string text;
        // A function key (shift, page switch, delete, return): drawn grey.
        bool function = false;
    };

    // The page a field of this kind opens on.
    static Page firstPage(KeyboardType type);
    // The keys of `page` for a field of `type` with `returnKey`, laid out in `area`.
    static std::vector<Key> keys(KeyboardType type, ReturnKeyType returnKey, Page page, Rect area);
    // The return key's caption.
    static std::string returnKeyLabel(ReturnKeyType type);

    // State for the focused input: a new input starts on its first page.
    void startEditing(KeyboardType type);
    Page page() const { return m_page; }
    std::vector<Key> keys(const TextInput& input, Rect area) const;

    // A finger on the keyboard: the key under it is pressed, and released over the same key it
    // counts (returned; the caller carries out its action). Page keys are handled here.
    void touchDown(const TextInput& input, Rect area, Point p);
    std::optional<Key> touchUp(const TextInput& input, Rect area, Point p);
    void touchCancel() { m_pressed.reset(); }
    // The label of the key held down, for drawing it pressed.
    const std::optional<std::string>& pressedLabel() const { return m_pressed; }
    // After a letter typed in capitals the pad goes back to small letters, as phones do.
    void didInsert();

private:
    static std::optional<Key> keyAt(const std::vector<Key>& keys, Point p);

    Page m_page = Page::Letters;
    std::optional<std::string> m_pressed;
};

}
