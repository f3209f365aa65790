/*
 * Lays out an on-screen keyboard and turns touches into keys. The keys are not stored: they are
 * built again from the field's type, the page and the area whenever they are needed, and only the
 * page and the label of the pressed key last between calls. startEditing() sets the page for a
 * field, then touchDown() and touchUp() work as a pair. touchUp() handles shift and page changes
 * itself and returns the other keys for the caller to carry out; didInsert() then ends a single
 * capital.
 */
#include "platform/ui/Keyboard.h"

#include <cctype>

namespace ui {

namespace {

constexpr double keyHeight = 40;
constexpr double rowPitch = 54;
constexpr double topMargin = 10;

std::string oneChar(char c)
{
    return std::string(1, c);
}

bool isDigitPad(KeyboardType type)
{
    return type == KeyboardType::NumberPad || type == KeyboardType::DecimalPad || type == KeyboardType::PhonePad;
}

// One row of character keys of equal width, centred in the area, starting at `y`.
void characterRow(std::vector<Keyboard::Key>& keys, const std::string& chars, Rect area, double y, double keyWidth)
{
    double rowWidth = chars.size() * keyWidth;
    double x0 = area.x + (area.width - rowWidth) / 2;
    for (std::size_t i = 0; i < chars.size(); ++i)
        keys.push_back({ { x0 + i * keyWidth + 2, y, keyWidth - 4, keyHeight }, oneChar(chars[i]), Keyboard::Action::Insert, oneChar(chars[i]) });
}

// Three columns of digits and a fourth of function keys: ⌫ over the key that closes the pad.
std::vector<Keyboard::Key> digitPad(KeyboardType type, Rect area)
{
    static const char* const grid[4][3] = { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" }, { "", "0", "" } };
    std::string corner = type == KeyboardType::DecimalPad ? "." : type == KeyboardType::PhonePad ? "+" : "";
    const double functionWidth = 64;
    // An area of 320 by 216 gives digit keys 82 wide on a row pitch of 53.5, and the function
    // column runs from 254 to 318.
    double w = (area.width - 10 - functionWidth) / 3, h = (area.height - 10) / 4;
    std::vector<Keyboard::Key> keys;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            Rect frame { area.x + 2 + c * (w + 2), area.y + 3 + r * (h + 2), w, h - 1 };
            // The bottom corners get a key even when they have nothing to type. A touch there then
            // hits a key without an action, rather than being given to a neighbour by keyAt().
            if (r == 3 && c == 0)
                keys.push_back({ frame, corner, corner.empty() ? Keyboard::Action::None : Keyboard::Action::Insert, corner, true });
            else if (r == 3 && c == 2)
                keys.push_back({ frame, "", Keyboard::Action::None, {}, true });
            else
                keys.push_back({ frame, grid[r][c], Keyboard::Action::Insert, grid[r][c] });
        }
    const double x = area.x + 2 + 3 * (w + 2);
    // Each function key spans two digit rows: 2 * h + 1 covers two keys of h - 1 and the gap of 3
    // between them, so the edges line up.
    keys.push_back({ { x, area.y + 3, functionWidth, 2 * h + 1 }, "⌫", Keyboard::Action::Backspace, {}, true });
    keys.push_back({ { x, area.y + 3 + 2 * (h + 2), functionWidth, 2 * h + 1 }, Keyboard::dismissLabel, Keyboard::Action::Dismiss, {}, true });
    return keys;
}

}

Keyboard::Page Keyboard::firstPage(KeyboardType type)
{
    if (isDigitPad(type))
        return Page::DigitPad;
    return type == KeyboardType::NumbersAndPunctuation ? Page::Numbers : Page::Letters;
}

std::string Keyboard::returnKeyLabel(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Default: break;
    }
    return "换行";
}

// A digit pad type gets the pad whatever page is asked for. Otherwise there are three character
// rows, with backspace at the end of the third, and a bottom row that depends on the type.
std::vector<Keyboard::Key> Keyboard::keys(KeyboardType type, ReturnKeyType returnKey, Page page, Rect area)
{
    if (page == Page::DigitPad || isDigitPad(type))
        return digitPad(type, area);
    std::vector<Key> keys;
    double keyWidth = (area.width - 6) / 10;
    double y = area.y + topMargin;
    if (page == Page::Numbers) {
        characterRow(keys, "1234567890", area, y, keyWidth);
        characterRow(keys, "-/:;()$&@\"", area, y + rowPitch, keyWidth);
        // Five keys at 1.4 slots fill the same seven slots as the third letter row. At 320 wide
        // that is 50.1 to 269.9, clear of the backspace key at 276.
        characterRow(keys, ".,?!'", area, y + 2 * rowPitch, keyWidth * 1.4);
    } else {
        std::string rows[3] = { "qwertyuiop", "asdfghjkl", "zxcvbnm" };
        if (page == Page::Capitals)
            for (auto& row : rows)
                for (auto& c : row)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (int r = 0; r < 3; ++r)
            characterRow(keys, rows[r], area, y + r * rowPitch, keyWidth);
        keys.push_back({ { area.x + 4, y + 2 * rowPitch, 40, keyHeight }, page == Page::Capitals ? "⇪" : "⇧", Action::Shift, {}, true });
    }
    keys.push_back({ { area.maxX() - 44, y + 2 * rowPitch, 40, keyHeight }, "⌫", Action::Backspace, {}, true });

    double bottom = y + 3 * rowPitch - 4;
    bool letters = page != Page::Numbers;
    Key pageKey { {}, letters ? "123" : "ABC", letters ? Action::ToNumbers : Action::ToLetters, {}, true };
    Key enter { {}, returnKeyLabel(returnKey), Action::Return, {}, true };
    Key space { {}, "空格", Action::Insert, " " };
    Key dismiss { {}, dismissLabel, Action::Dismiss, {}, true };
    // Address fields give up part of the space bar for two extra keys. The bottom row uses fixed
    // offsets and ends at 316 in both layouts, which suits an area 320 wide.
    if (type == KeyboardType::EmailAddress || type == KeyboardType::URL) {
        std::string mark = type == KeyboardType::EmailAddress ? "@" : "/";
        pageKey.frame = { area.x + 4, bottom, 48, keyHeight };
        keys.push_back(pageKey);
        dismiss.frame = { area.x + 56, bottom, 44, keyHeight };
        keys.push_back(dismiss);
        keys.push_back({ { area.x + 104, bottom, 36, keyHeight }, mark, Action::Insert, mark });
        space.frame = { area.x + 144, bottom, 72, keyHeight };
        keys.push_back(space);
        keys.push_back({ { area.x + 220, bottom, 36, keyHeight }, ".", Action::Insert, "." });
        enter.frame = { area.x + 260, bottom, 56, keyHeight };
    } else {
        pageKey.frame = { area.x + 4, bottom, 60, keyHeight };
        keys.push_back(pageKey);
        dismiss.frame = { area.x + 68, bottom, 48, keyHeight };
        keys.push_back(dismiss);
        space.frame = { area.x + 120, bottom, 118, keyHeight };
        keys.push_back(space);
        enter.frame = { area.x + 242, bottom, 74, keyHeight };
    }
    keys.push_back(enter);
    return keys;
}

void Keyboard::startEditing(KeyboardType type)
{
    m_page = firstPage(type);
    // Forgets a press begun in the previous field, so its release types nothing in this one.
    m_pressed.reset();
}

std::vector<Keyboard::Key> Keyboard::keys(const TextInput& input, Rect area) const
{
    // A field whose kind changed while focused still gets a pad of its kind.
    Page page = isDigitPad(input.keyboardType()) ? Page::DigitPad : m_page == Page::DigitPad ? firstPage(input.keyboardType()) : m_page;
    return keys(input.keyboardType(), input.returnKeyType(), page, area);
}

// Returns a copy, since callers pass a list that is gone after the call. A direct hit wins at
// once, even if a near key was noted before.
std::optional<Keyboard::Key> Keyboard::keyAt(const std::vector<Key>& keys, Point p)
{
    // The gaps between keys belong to the nearest key in the row, as a finger means it.
    const Key* nearest = nullptr;
    double best = 0;
    for (const Key& key : keys) {
        if (key.frame.contains(p))
            return key;
        // Character rows are 54 apart and keys 40 high, so 7 above and below share out the gap of
        // 14.
        if (p.y < key.frame.y - 7 || p.y > key.frame.maxY() + 7)
            continue;
        double dx = p.x < key.frame.x ? key.frame.x - p.x : p.x > key.frame.maxX() ? p.x - key.frame.maxX() : 0;
        // Reaches at most 6 sideways. On a tie the key earlier in the list stays.
        if (dx <= 6 && (!nearest || dx < best)) {
            nearest = &key;
            best = dx;
        }
    }
    if (nearest)
        return *nearest;
    return std::nullopt;
}

void Keyboard::touchDown(const TextInput& input, Rect area, Point p)
{
    auto key = keyAt(keys(input, area), p);
    // The label is remembered rather than the key, because touchUp() builds its own list.
    if (key && key->action != Action::None)
        m_pressed = key->label;
    else
        m_pressed.reset();
}

std::optional<Keyboard::Key> Keyboard::touchUp(const TextInput& input, Rect area, Point p)
{
    auto pressed = std::move(m_pressed);
    // A moved-from optional still counts as holding a value, so it must be reset. The press is
    // used up whatever follows.
    m_pressed.reset();
    auto key = keyAt(keys(input, area), p);
    // A finger that slid off its key types nothing.
    if (!pressed || !key || key->label != *pressed)
        return std::nullopt;
    switch (key->action) {
    case Action::Shift:
        // Shift works as a switch: a second press before typing returns to small letters.
        m_page = m_page == Page::Capitals ? Page::Letters : Page::Capitals;
        return std::nullopt;
    case Action::ToNumbers:
        m_page = Page::Numbers;
        return std::nullopt;
    case Action::ToLetters:
        m_page = Page::Letters;
        return std::nullopt;
    default:
        return key;
    }
}

// Call after a character was inserted. Capitals last for one character, while the numbers page
// stays until the user leaves it.
void Keyboard::didInsert()
{
    if (m_page == Page::Capitals)
        m_page = Page::Letters;
}

}
