/*
 * Holds an editable text with its selection, counted in code points, and moves focus between
 * inputs through their window. Typing goes through insertText or deleteBackward into replace,
 * which asks the delegate and then shouldChange before it writes, and reports the change
 * afterwards. setText writes directly and reports nothing. The window alone knows which input is
 * focused, so that state is looked up there and not stored here. The limit functions build
 * predicates for shouldChange that judge the text a change would give.
 */
#include "platform/ui/TextInput.h"

#include "platform/base/MainThread.h"
#include "platform/base/Text.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace text = platform::text;

void TextInput::setText(const std::string& value)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_text = value;
    m_selection = { text::length(m_text), 0 };
}

void TextInput::setSelectedRange(TextRange range)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    std::size_t len = text::length(m_text);
    range.location = std::min(range.location, len);
    // With 5 code points, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}. Comparing with the
    // remaining length avoids a sum of location and length that could overflow.
    range.length = std::min(range.length, len - range.location);
    m_selection = range;
}

bool TextInput::isFirstResponder() const
{
    auto w = window();
    return w && w->focusedInput().get() == this;
}

bool TextInput::becomeFirstResponder()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto w = window();
    if (!w || !isEditable() || !isEnabled() || !isVisibleInTree())
        return false;
    // An input that already has focus succeeds without asking its delegate, clearing its text or
    // reporting a new start.
    if (w->focusedInput().get() == this)
        return true;
    auto self = std::static_pointer_cast<TextInput>(shared_from_this());
    if (auto d = delegate(); d && !d->shouldBeginEditing(*this))
        return false;
    // The other input is asked to give up focus only after this one's delegate has agreed, so a
    // refusal above leaves the other still editing. If the other refuses, nothing changes here.
    if (auto current = w->focusedInput(); current && !current->resignFirstResponder())
        return false;
    w->setFocus(self);
    // Clears without shouldChangeText or didChange. Text and caret are settled before
    // focusChanged, so its callbacks see the final state.
    if (clearsOnBeginEditing())
        m_text.clear();
    m_selection = { text::length(m_text), 0 };
    focusChanged(true);
    return true;
}

bool TextInput::resignFirstResponder()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto w = window();
    // Not having focus counts as success, and no callback runs.
    if (!w || w->focusedInput().get() != this)
        return true;
    // Keeps the input alive if a callback below releases its last other owner.
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->shouldEndEditing(*this))
        return false;
    w->clearFocus(*this);
    // Text still being composed is dropped here, not committed.
    m_marked.clear();
    focusChanged(false);
    return true;
}

void TextInput::focusChanged(bool focused)
{
    if (focused) {
        if (auto d = delegate())
            d->didBeginEditing(*this);
        // Calls a copy, so the callback may replace or clear onBeginEditing while it runs.
        if (auto f = onBeginEditing)
            f();
    } else {
        if (auto d = delegate())
            d->didEndEditing(*this);
        if (auto f = onEndEditing)
            f();
    }
}

bool TextInput::replace(TextRange range, const std::string& replacement)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!isEditable())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeText(*this, range, replacement))
        return false;
    if (auto f = shouldChange; f && !f(*this, range, replacement))
        return false;
    // The delegate may have changed the text itself; the range is applied to what is there now.
    std::size_t start = std::min(range.location, text::length(m_text));
    m_text = textAfter(range, replacement);
    // The caret lands after the inserted text: replacing {1, 3} of "hello" by "ipp" gives "hippo"
    // with the caret at 4.
    m_selection = { start + text::length(replacement), 0 };
    if (auto d = delegate())
        d->didChange(*this);
    if (auto f = onChange)
        f();
    return true;
}

std::string TextInput::textAfter(TextRange range, const std::string& replacement) const
{
    std::size_t len = text::length(m_text);
    std::size_t start = std::min(range.location, len);
    std::size_t count = std::min(range.length, len - start);
    std::string result = m_text;
    // Code point positions become byte offsets before the cut, so a UTF-8 sequence is never split:
    // in "aéb" the range {1, 1} covers bytes 1 to 3.
    std::size_t from = text::byteOffset(result, start);
    std::size_t to = text::byteOffset(result, start + count);
    result.replace(from, to - from, replacement);
    return result;
}

bool TextInput::fitsLength(const TextInput& input, TextRange range, const std::string& replacement, std::size_t maxLength)
{
    // The resulting text is measured, not the insertion: at a limit of 5, replacing one letter of
    // "hello" by another passes, while adding one fails.
    return replacement.empty() || text::length(input.textAfter(range, replacement)) <= maxLength;
}

TextInput::ShouldChange TextInput::lengthLimit(std::size_t maxLength)
{
    return [maxLength](const TextInput& input, TextRange range, const std::string& replacement) {
        return fitsLength(input, range, replacement, maxLength);
    };
}

TextInput::ShouldChange TextInput::lengthLimitRefusing(std::size_t maxLength, std::string refused)
{
    return [maxLength, refused = std::move(refused)](const TextInput& input, TextRange range, const std::string& replacement) {
        return replacement.find_first_of(refused) == std::string::npos && fitsLength(input, range, replacement, maxLength);
    };
}

TextInput::ShouldChange TextInput::digitsLimit(std::size_t maxLength)
{
    return [maxLength](const TextInput& input, TextRange range, const std::string& replacement) {
        // An empty replacement passes all_of, which lets deletions through. Only the new
        // characters are checked, not the text already there.
        const bool digits = std::all_of(replacement.begin(), replacement.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits && fitsLength(input, range, replacement, maxLength);
    };
}

bool TextInput::insertText(const std::string& value)
{
    m_marked.clear();
    if (value.empty())
        return false;
    // Clamps the stored selection to the present text before it is used as the range.
    setSelectedRange(m_selection);
    return replace(m_selection, value);
}

bool TextInput::deleteBackward()
{
    setSelectedRange(m_selection);
    if (m_selection.length > 0)
        return replace(m_selection, {});
    if (m_selection.location == 0)
        return false;
    // One press removes a whole character: an emoji with its modifiers, a letter with its marks.
    const std::size_t end = text::byteOffset(m_text, m_selection.location);
    const std::size_t start = text::characterStartBefore(m_text, end);
    // The character may span several code points: for "e" with a combining accent and the caret at
    // 2, start is byte 0, end is byte 3 and count is 2, so {0, 2} is removed. The minimum of 1
    // makes the range cover something.
    const std::size_t count = std::max<std::size_t>(1, text::length(std::string_view(m_text).substr(start, end - start)));
    return replace({ m_selection.location - count, count }, {});
}

bool TextInput::pressReturn()
{
    // The base input does nothing on Return and reports it as not handled; subclasses override
    // this.
    return false;
}

std::string TextInput::displayedText() const
{
    if (!m_secure)
        return m_text;
    std::string dots;
    // One bullet per code point, not per byte, so an accented letter does not show as two.
    for (std::size_t i = 0, n = text::length(m_text); i < n; ++i)
        dots += "\u25CF";
    return dots;
}

void TextInput::touchEnded(const Touch& touch)
{
    // A finger lifted outside the input leaves focus as it was.
    if (bounds().contains(touch.location))
        becomeFirstResponder();
}

}
