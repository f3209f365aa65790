/*
 * Works the on-screen keyboard through the window as a finger would: a test focuses a field, looks
 * up a key by its label in the current layout, taps its centre and checks the field's text or
 * focus. The layout depends on the field's keyboard type and on the shift and page state, so the
 * keys are fetched again for each lookup. Tests build their own Fixture, and those that go through
 * several keyboard types build one per type, so no such state carries over from another window.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ui;

// A window with one focused text field. The screen starts at y 20, so the field at y 10 inside it
// covers window y 30 to 60; taps are given in window coordinates.
struct Fixture {
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<View> screen = View::create({ 0, 20, 320, 460 });
    std::shared_ptr<TextField> field = TextField::create({ 10, 10, 200, 30 });

    explicit Fixture(KeyboardType type = KeyboardType::Default)
    {
        window->view()->insertSubview(screen, 0);
        screen->addSubview(field);
        // Set before the field takes focus, so the keyboard comes up with the right pad.
        field->setKeyboardType(type);
        field->becomeFirstResponder();
    }

    // Needs the field in focus: once the keyboard is put away, its rectangle is empty.
    std::vector<Keyboard::Key> keys() const { return window->keyboard().keys(*field, window->keyboardRect()); }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> all;
        for (const auto& key : keys())
            all.push_back(key.label);
        return all;
    }

    bool has(const std::string& label) const
    {
        auto all = labels();
        return std::find(all.begin(), all.end(), label) != all.end();
    }

    // A finger on the key's centre, as a person taps it.
    void tapKey(const std::string& label)
    {
        // Taps the first key with this label and returns, because a tap may change the layout. A
        // label that is not on the current page is reported as a failure, so a successful lookup
        // also checks which page is showing.
        for (const auto& key : keys())
            if (key.label == label) {
                EXPECT_TRUE(window->keyboardRect().contains(key.frame.center())) << label;
                window->tap(key.frame.center());
                return;
            }
        ADD_FAILURE() << "no key " << label;
    }
};

TEST(Keyboard, TappedKeysTypeIntoTheFocusedFieldThroughItsChangeRule)
{
    Fixture f;
    int returns = 0;
    f.field->onReturn = [&] { ++returns; return false; };
    // Shift brings up the capitals, and after "H" the small letters must be back or "i" would not
    // be found. The "x" is typed and deleted again, which leaves "Hi " with its space.
    for (const char* key : { "⇧", "H", "i", "空格", "x", "⌫" })
        f.tapKey(key);
    // The shift holds for one letter only.
    EXPECT_EQ(f.field->text(), "Hi ");
    f.tapKey(Keyboard::returnKeyLabel(ReturnKeyType::Default));
    EXPECT_EQ(returns, 1);
    // The handler returned false, and the return key must not have taken the focus away.
    EXPECT_TRUE(f.field->isFirstResponder());

    // The field's rule sees each key as one change and can refuse it.
    f.field->onChange = nullptr;
    struct Refuse : TextInputDelegate {
        // Refuses the single letter "q" and accepts the rest, so "q" then "w" adds only the "w".
        bool shouldChangeText(TextInput&, TextRange, const std::string& replacement) override { return replacement != "q"; }
    };
    auto refuse = std::make_shared<Refuse>();
    f.field->setDelegate(refuse);
    f.tapKey("q");
    f.tapKey("w");
    EXPECT_EQ(f.field->text(), "Hi w");

    // A finger that goes down on one key and up on another types nothing.
    Rect e = f.keys()[2].frame, t = f.keys()[4].frame;
    f.window->touchDown(e.center());
    // The release point lies on another key, so neither letter may be added.
    f.window->touchUp(t.center());
    EXPECT_EQ(f.field->text(), "Hi w");
}

TEST(Keyboard, EachKindOfFieldGetsItsPad)
{
    struct Case {
        KeyboardType type;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The absent labels tell similar pads apart: the decimal pad has "." but no "+", the phone pad
    // the reverse, and the number pad neither.
    const Case cases[] = {
        { KeyboardType::Default, { "q", "m", "⇧", "123", "空格", "⌫" }, { "1", "@" } },
        { KeyboardType::NumbersAndPunctuation, { "1", "0", "-", "(", "@", ".", "?", "ABC", "空格" }, { "q", "⇧" } },
        { KeyboardType::EmailAddress, { "q", "@", ".", "空格" }, { "1" } },
        { KeyboardType::NumberPad, { "1", "9", "0", "⌫" }, { ".", "+", "空格", "q" } },
        { KeyboardType::DecimalPad, { "0", "." }, { "+" } },
        { KeyboardType::PhonePad, { "0", "+" }, { "." } },
    };
    for (const Case& c : cases) {
        Fixture f(c.type);
        for (const auto& label : c.present)
            EXPECT_TRUE(f.has(label)) << static_cast<int>(c.type) << " lacks " << label;
        for (const auto& label : c.absent)
            EXPECT_FALSE(f.has(label)) << static_cast<int>(c.type) << " has " << label;
        // Whole key frames are checked here, not just centres. The small tolerance on the right
        // and bottom edges allows for rounding when positions and sizes are added.
        Rect area = f.window->keyboardRect();
        for (const auto& key : f.keys())
            EXPECT_TRUE(key.frame.x >= area.x && key.frame.y >= area.y && key.frame.maxX() <= area.maxX() + 1e-9
                && key.frame.maxY() <= area.maxY() + 1e-9)
                << key.label;
    }
}

TEST(Keyboard, TheDigitsAndPunctuationPadTypesAndSwitchesToLettersAndBack)
{
    Fixture f(KeyboardType::NumbersAndPunctuation);
    for (const char* key : { "1", "2", ":", "3", "0" })
        f.tapKey(key);
    EXPECT_EQ(f.field->text(), "12:30");
    // The page switch keeps the text: "a" goes in from the letters page and "!" after the switch
    // back, both behind the "12:30" already typed.
    f.tapKey("ABC");
    EXPECT_TRUE(f.has("q"));
    f.tapKey("a");
    f.tapKey("123");
    f.tapKey("!");
    EXPECT_EQ(f.field->text(), "12:30a!");
    // Another field starts on its own pad again.
    auto other = TextField::create({ 10, 50, 200, 30 });
    f.screen->addSubview(other);
    // Focus moves to the other field and is given up before it returns, so the first field's pad
    // is brought up afresh.
    other->becomeFirstResponder();
    other->resignFirstResponder();
    f.field->becomeFirstResponder();
    EXPECT_TRUE(f.has("1"));
    EXPECT_FALSE(f.has("q"));
}

}

namespace {

TEST(Keyboard, EveryPadHasAKeyThatPutsItAway)
{
    // Includes the URL type, which the table of pads above does not cover.
    for (KeyboardType type : { KeyboardType::Default, KeyboardType::NumbersAndPunctuation, KeyboardType::EmailAddress,
             KeyboardType::URL, KeyboardType::NumberPad, KeyboardType::DecimalPad, KeyboardType::PhonePad }) {
        SCOPED_TRACE(static_cast<int>(type));
        Fixture f(type);
        // No two keys overlap, and each lies on the keyboard.
        const auto keys = f.keys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(f.window->keyboardRect().contains(keys[i].frame.center())) << keys[i].label;
            // Starting at i + 1 compares each pair once and never a key with itself.
            for (std::size_t j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(keys[i].frame.intersects(keys[j].frame)) << keys[i].label << " / " << keys[j].label;
        }
        f.tapKey(Keyboard::dismissLabel);
        EXPECT_FALSE(f.window->focusedInput());
        // With no input in focus the keyboard takes up no area at all.
        EXPECT_TRUE(f.window->keyboardRect().isEmpty());
    }
}

TEST(Keyboard, ATapAwayFromTheFieldOnWhatIsNoControlPutsTheKeyboardAway)
{
    Fixture f(KeyboardType::NumberPad);
    auto button = Button::create({ 10, 100, 100, 40 });
    int taps = 0;
    button->onTap = [&] { ++taps; };
    f.screen->addSubview(button);

    // On the field itself, and on a button: the keyboard stays (the button's action decides).
    f.window->tap({ 50, 45 });
    // The point (50, 45) lies in the field, which covers window y 30 to 60.
    EXPECT_TRUE(f.window->focusedInput());
    f.window->tap({ 50, 140 });
    // The button covers window y 120 to 160, so the tap at y 140 reaches its action and leaves the
    // focus alone.
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(f.window->focusedInput());
    // A drag on the background is no tap.
    f.window->swipe({ 200, 200 }, { 200, 120 });
    EXPECT_TRUE(f.window->focusedInput());
    // On the background.
    f.window->tap({ 250, 200 });
    // The point (250, 200) is right of both the field, which ends at x 210, and the button, which
    // ends at x 110.
    EXPECT_FALSE(f.window->focusedInput());
}

}
