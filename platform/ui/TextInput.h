#pragma once

#include "platform/ui/Control.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class TextInput;

// A range of code points in a text.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class KeyboardType { Default, ASCII, NumbersAndPunctuation, NumberPad, PhonePad, DecimalPad, EmailAddress, URL };
enum class ReturnKeyType { Default, Done, Next, Go, Send, Search, Join };

// Told about editing; every callback is optional. Held weakly by the input.
class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    virtual bool shouldBeginEditing(TextInput&) { return true; }
    virtual void didBeginEditing(TextInput&) {}
    virtual bool shouldEndEditing(TextInput&) { return true; }
    virtual void didEndEditing(TextInput&) {}
    // Asked before every change: replace the code points in `range` by `replacement`
    // (empty for a deletion). Answering false leaves the text as it is.
    virtual bool shouldChangeText(TextInput&, TextRange /*range*/, const std::string& /*replacement*/) { return true; }
    virtual void didChange(TextInput&) {}
    // Return in a text field (a text view inserts a line break instead).
    virtual bool shouldReturn(TextInput&) { return true; }
};

// The editing shared by TextField and TextView: text, placeholder, secure entry, keyboard
// and return kinds, the change delegate, the selection (a caret at the end by default) and
// focus. Focus is the window's: one input at a time shows the keyboard.
class TextInput : public Control {
public:
    const std::string& text() const { return m_text; }
    // Sets the text without asking the delegate; the caret goes to the end.
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder) { m_placeholder = placeholder; }
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; }
    KeyboardType keyboardType() const { return m_keyboard; }
    void setKeyboardType(KeyboardType type) { m_keyboard = type; }
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKey = type; }
    // Whether the text can be changed by typing (a read-only text view is not editable).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    void setDelegate(std::weak_ptr<TextInputDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<TextInputDelegate> delegate() const { return m_delegate.lock(); }
    // Callbacks for owners that need no delegate; they run after the delegate's.
    std::function<void()> onBeginEditing;
    std::function<void()> onEndEditing;
    std::function<void()> onChange;
    // Return in a text field; answering false refuses it (the keyboard stays).
    std::function<bool()> onReturn;
    // Asked before every change, after the delegate: replace the code points in `range` by
    // `replacement` (empty for a deletion); answering false leaves the text as it is.
    using ShouldChange = std::function<bool(const TextInput&, TextRange range, const std::string& replacement)>;
    ShouldChange shouldChange;
    // A shouldChange for a length limit of `maxLength` code points: an insertion (or a
    // replacement) is accepted when the text it would give has at most that many, a deletion
    // always, so a text already too long can still be shortened.
    static ShouldChange lengthLimit(std::size_t maxLength);
    // A lengthLimit that also refuses an insertion holding any of the characters in
    // `refused` (typed or pasted), for texts kept in lists that use them as separators.
    static ShouldChange lengthLimitRefusing(std::size_t maxLength, std::string refused);
    // At most `maxLength` decimal digits and nothing else; deletions always.
    static ShouldChange digitsLimit(std::size_t maxLength);
    static bool fitsLength(const TextInput& input, TextRange range, const std::string& replacement, std::size_t maxLength);
    // The text that replacing `range` by `replacement` would give.
    std::string textAfter(TextRange range, const std::string& replacement) const;

    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);

    // Focus. becomeFirstResponder fails when the input is not in a window, not editable or
    // refused by its delegate; it ends the editing of the input focused before.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // Typing, as the keyboard does it. Each asks the delegate first and returns whether the
    // text changed. insertText replaces the selection (a paste is one insertion of many
    // characters); deleteBackward removes the selection or the code point before the caret.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // Return: a text field asks its delegate and onReturn; a text view inserts "\n".
    virtual bool pressReturn();

    // The text a person sees: bullets for secure entry.
    std::string displayedText() const override;

    // What an input method is still composing: shown after the text (underlined), not part
    // of it, and never seen by the delegate until committed through insertText.
    const std::string& markedText() const { return m_marked; }
    void setMarkedText(const std::string& composing) { m_marked = composing; }

    void touchEnded(const Touch& touch) override;

protected:
    explicit TextInput(Rect frame) : Control(frame) {}
    virtual bool clearsOnBeginEditing() const { return false; }
    bool replace(TextRange range, const std::string& replacement);
    void focusChanged(bool focused);

private:
    friend class Window;

    std::string m_text;
    std::string m_placeholder;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_secure = false;
    bool m_editable = true;
    KeyboardType m_keyboard = KeyboardType::Default;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    std::weak_ptr<TextInputDelegate> m_delegate;
    TextRange m_selection;
    std::string m_marked;
};

}
