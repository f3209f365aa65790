#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

// Records every change it is asked about and refuses changes starting at `limit` or later.
class RecordingDelegate : public TextInputDelegate {
public:
    struct Change {
        TextRange range;
        std::string replacement;
    };
    bool shouldChangeText(TextInput&, TextRange range, const std::string& replacement) override
    {
        changes.push_back({ range, replacement });
        return range.location < limit;
    }
    bool shouldReturn(TextInput&) override
    {
        ++returns;
        return true;
    }
    void didBeginEditing(TextInput&) override { events.push_back("begin"); }
    void didEndEditing(TextInput&) override { events.push_back("end"); }

    std::vector<Change> changes;
    std::vector<std::string> events;
    std::size_t limit = 1000;
    int returns = 0;
};

struct Fixture {
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<View> screen = View::create({ 0, 20, 320, 460 });
    std::shared_ptr<TextField> field = TextField::create({ 10, 10, 200, 30 });
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    Fixture()
    {
        window->view()->insertSubview(screen, 0);
        screen->addSubview(field);
        field->setDelegate(delegate);
    }
};

TEST(TextInput, TheChangeDelegateSeesCodePointRangesForInsertDeleteAndPaste)
{
    Fixture f;
    f.field->setText("宝宝");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_EQ(f.window->typeText("a"), 1u);  // insert at the end
    EXPECT_TRUE(f.window->textInput("你好")); // an input method's commit is one change
    EXPECT_TRUE(f.window->keyBackspace());   // removes one code point, not one byte
    f.field->setSelectedRange({ 1, 2 });
    EXPECT_TRUE(f.field->insertText("xyz")); // a paste over a selection
    ASSERT_EQ(f.delegate->changes.size(), 4u);
    const RecordingDelegate::Change expected[] = {
        { { 2, 0 }, "a" },
        { { 3, 0 }, "你好" },
        { { 4, 1 }, "" },
        { { 1, 2 }, "xyz" },
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.delegate->changes[i].range, expected[i].range) << i;
        EXPECT_EQ(f.delegate->changes[i].replacement, expected[i].replacement) << i;
    }
    EXPECT_EQ(f.field->text(), "宝xyz你");
    EXPECT_EQ(f.field->selectedRange(), (TextRange { 4, 0 }));
}

TEST(TextInput, ARefusedChangeLeavesTheTextAndDeletingAnEmptyFieldAsksNothing)
{
    Fixture f;
    f.delegate->limit = 3;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_EQ(f.window->typeText("12345"), 3u);
    EXPECT_EQ(f.field->text(), "123");
    // The limit also refuses the deletion of the last character when it starts at the limit.
    f.delegate->limit = 2;
    EXPECT_FALSE(f.window->keyBackspace());
    EXPECT_EQ(f.field->text(), "123");
    f.field->setText("");
    std::size_t asked = f.delegate->changes.size();
    EXPECT_FALSE(f.window->keyBackspace());
    EXPECT_EQ(f.delegate->changes.size(), asked);
}

TEST(TextInput, FocusMovesBetweenInputsAndShowsTheKeyboard)
{
    Fixture f;
    auto view = TextView::create({ 10, 60, 200, 100 });
    f.screen->addSubview(view);
    EXPECT_TRUE(f.window->keyboardRect().isEmpty());
    f.window->tap({ 50, 45 }); // inside the field
    EXPECT_TRUE(f.field->isFirstResponder());
    EXPECT_EQ(f.window->keyboardRect(), (Rect { 0, 264, 320, 216 }));
    EXPECT_TRUE(view->becomeFirstResponder());
    EXPECT_FALSE(f.field->isFirstResponder());
    EXPECT_EQ(f.delegate->events, (std::vector<std::string> { "begin", "end" }));
    // Return in a text view is a line break through the change rule; in a field it asks the delegate.
    EXPECT_TRUE(f.window->keyReturn());
    EXPECT_EQ(view->text(), "\n");
    EXPECT_TRUE(f.field->becomeFirstResponder());
    EXPECT_TRUE(f.window->keyReturn());
    EXPECT_EQ(f.delegate->returns, 1);
    EXPECT_EQ(f.field->text(), "");
    // A field taken off screen no longer holds the keyboard.
    f.field->removeFromSuperview();
    EXPECT_EQ(f.window->focusedInput(), nullptr);
    EXPECT_TRUE(f.window->keyboardRect().isEmpty());
}

TEST(TextInput, AnInputMethodsCompositionIsShownButOnlyTheCommitIsAChange)
{
    Fixture f;
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.window->setMarkedText("bao");
    f.window->setMarkedText("宝");
    EXPECT_TRUE(f.delegate->changes.empty());
    EXPECT_EQ(f.field->text(), "");
    EXPECT_EQ(f.field->markedText(), "宝");
    EXPECT_TRUE(f.window->textInput("宝宝"));
    ASSERT_EQ(f.delegate->changes.size(), 1u);
    EXPECT_EQ(f.delegate->changes[0].replacement, "宝宝");
    EXPECT_EQ(f.field->markedText(), "");
    EXPECT_EQ(f.field->text(), "宝宝");
}

// An editor that puts the keyboard up as it appears, as the announcement text editor does.
class Editor : public ViewController {
public:
    static std::shared_ptr<Editor> create() { return std::shared_ptr<Editor>(new Editor()); }
    std::shared_ptr<TextView> text = TextView::create({ 15, 66, 290, 240 });
    void viewDidLoad() override { view()->addSubview(text); }
    void viewWillAppear(bool) override { focused = text->becomeFirstResponder(); }
    bool focused = false;
};

TEST(TextInput, AScreenCanTakeTheKeyboardAsItAppears)
{
    auto window = Window::create();
    auto root = ViewController::create();
    auto nav = NavigationController::create(root);
    window->setRootViewController(nav);
    auto pushed = Editor::create();
    nav->pushViewController(pushed, true);
    EXPECT_TRUE(pushed->focused);
    auto presented = Editor::create();
    auto wrapper = NavigationController::create(presented);
    root->presentViewController(wrapper, true);
    EXPECT_TRUE(presented->focused);
    EXPECT_EQ(window->focusedInput(), presented->text);
}

TEST(TextInput, SecureEntryShowsBulletsNotTheText)
{
    Fixture f;
    f.field->setSecureTextEntry(true);
    f.field->setText("密码pw");
    EXPECT_EQ(f.field->displayedText(), "\u25CF\u25CF\u25CF\u25CF");
    EXPECT_EQ(f.window->findViewWithText("密码pw"), nullptr);
}

}

TEST(TextInput, ALengthLimitCountsCodePointsOfTheResultingTextAndAlwaysAllowsDeleting)
{
    struct Case {
        const char* before;
        TextRange selection;
        const char* typed; // empty: delete backward
        const char* after;
    } cases[] = {
        { "宝宝宝", { 3, 0 }, "贝", "宝宝宝贝" },   // 4 code points (12 bytes) is within 4
        { "宝宝宝贝", { 4, 0 }, "a", "宝宝宝贝" },  // a fifth is refused
        { "宝宝", { 2, 0 }, "宝贝呀", "宝宝" },     // a paste that would pass the limit is refused whole
        { "宝宝宝贝", { 0, 2 }, "ab", "ab宝贝" },   // a replacement giving 4 is accepted
        { "宝宝宝贝", { 0, 1 }, "ab", "宝宝宝贝" }, // one giving 5 is not
        { "宝宝宝贝呀", { 5, 0 }, "", "宝宝宝贝" }, // a text already too long can be shortened
        { "宝宝宝贝", { 4, 0 }, "", "宝宝宝" },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.field->shouldChange = TextInput::lengthLimit(4);
        f.field->setText(c.before);
        ASSERT_TRUE(f.field->becomeFirstResponder());
        f.field->setSelectedRange(c.selection);
        if (*c.typed)
            f.field->insertText(c.typed);
        else
            f.field->deleteBackward();
        EXPECT_EQ(f.field->text(), c.after) << c.before << " + \"" << c.typed << "\"";
    }
}

TEST(TextInput, TheRefusingAndDigitLimitsRefuseTheirCharactersTypedOrPastedButNeverADeletion)
{
    struct Case {
        TextInput::ShouldChange rule;
        const char* before;
        const char* typed; // empty: delete backward
        const char* after;
    } cases[] = {
        { TextInput::lengthLimitRefusing(4, "|"), "宝宝", "贝", "宝宝贝" },
        { TextInput::lengthLimitRefusing(4, "|"), "宝宝", "|", "宝宝" },
        { TextInput::lengthLimitRefusing(4, "|"), "宝宝", "a|b", "宝宝" },    // a paste holding one is refused whole
        { TextInput::lengthLimitRefusing(4, "|"), "宝宝宝贝", "a", "宝宝宝贝" }, // the length still counts
        { TextInput::lengthLimitRefusing(4, "|"), "宝|宝", "", "宝|" },       // a stored one can be deleted
        { TextInput::digitsLimit(2), "", "7", "7" },
        { TextInput::digitsLimit(2), "7", "5", "75" },
        { TextInput::digitsLimit(2), "75", "1", "75" },
        { TextInput::digitsLimit(2), "7", ",", "7" },
        { TextInput::digitsLimit(2), "", "-1", "" },
        { TextInput::digitsLimit(2), "", "１", "" }, // a full-width digit is no decimal digit
        { TextInput::digitsLimit(2), "75", "", "7" },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.field->shouldChange = c.rule;
        f.field->setText(c.before);
        ASSERT_TRUE(f.field->becomeFirstResponder());
        if (*c.typed)
            f.field->insertText(c.typed);
        else
            f.field->deleteBackward();
        EXPECT_EQ(f.field->text(), c.after) << c.before << " + \"" << c.typed << "\"";
    }
}

// A press of ⌫ removes the whole character before the cursor, never part of one.
TEST(TextInput, DeletingBackwardRemovesAWholeCharacterOfSeveralCodePoints)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string waving = "\U0001F44B\U0001F3FD";
    const std::string flag = "\U0001F1E8\U0001F1F3";
    const struct {
        std::string before;
        std::size_t cursor; // in code points
        std::string after;
    } cases[] = {
        { "宝宝" + family, 7, "宝宝" },
        { waving + "b", 2, "b" },
        { "a" + flag + flag, 5, "a" + flag },
        { "ae\u0301", 3, "a" },
        { "宝宝" + family, 2, "宝" + family }, // a plain character before the cursor
        { "\r\nb", 2, "b" },
    };
    for (const auto& c : cases) {
        Fixture f;
        f.field->setText(c.before);
        ASSERT_TRUE(f.field->becomeFirstResponder());
        f.field->setSelectedRange({ c.cursor, 0 });
        EXPECT_TRUE(f.field->deleteBackward());
        EXPECT_EQ(f.field->text(), c.after) << c.before << " deleted at " << c.cursor;
    }
}

TEST(TextInput, ShouldChangeIsAskedAfterTheDelegateAndSeesTheRangeOfTheChange)
{
    Fixture f;
    f.field->setText("ab");
    std::vector<std::string> results;
    f.field->shouldChange = [&](const TextInput& input, TextRange range, const std::string& replacement) {
        results.push_back(input.textAfter(range, replacement));
        return replacement != "x";
    };
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.delegate->limit = 0; // the delegate refuses first: shouldChange is not asked
    EXPECT_FALSE(f.field->insertText("c"));
    EXPECT_TRUE(results.empty());
    f.delegate->limit = 1000;
    EXPECT_FALSE(f.field->insertText("x"));
    EXPECT_TRUE(f.field->insertText("c"));
    EXPECT_EQ(f.field->text(), "abc");
    EXPECT_EQ(results, (std::vector<std::string> { "abx", "abc" }));
}
