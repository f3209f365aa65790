/*
 * Tests the form helper that reads inputs by tag from a view tree and checks them against a table
 * of rules. A small page with one shallow and one nested input serves both tests; the rule test
 * builds a new page for each case, so no text carries over.
 */
#include "app/screens/account/AccountForm.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using Rule = AccountForm::Rule;
using Code = FormAlert::Code;

// A form whose inputs sit at different depths: a field on the page, a text view in a box.
struct Page {
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::View> page = ui::View::create({ 0, 0, 320, 460 });
    std::shared_ptr<ui::TextField> mobile = ui::TextField::create({ 10, 10, 200, 30 });
    std::shared_ptr<ui::TextView> remark = ui::TextView::create({ 10, 60, 200, 80 });
    // The form is initialized from page, so page has to stay declared above it. The inputs join
    // the page later, in the constructor, and are still found, so lookups go by the tree as it is
    // when asked.
    AccountForm form { page };

    Page()
    {
        window->view()->insertSubview(page, 0);
        mobile->setTag(121);
        page->addSubview(mobile);
        auto box = ui::View::create({ 0, 50, 320, 100 });
        remark->setTag(47);
        box->addSubview(remark);
        page->addSubview(box);
    }
};

}

TEST(AccountForm, InputsAreFoundByTagAtAnyDepthAndEveryKeyboardGoes)
{
    Page p;
    p.form.setText(47, "乖");
    EXPECT_EQ(p.form.field(47), p.remark);
    EXPECT_EQ(p.form.text(47), "乖");
    EXPECT_EQ(p.form.text(999), "") << "no input with that tag";
    EXPECT_FALSE(p.form.field(999));
    ASSERT_TRUE(p.remark->becomeFirstResponder());
    p.form.dropKeyboards();
    EXPECT_FALSE(p.remark->isFirstResponder());
    EXPECT_FALSE(p.window->focusedInput());
    // A form without a page must answer like one without inputs: empty text, and nothing to do for
    // the keyboards.
    AccountForm gone;
    EXPECT_EQ(gone.text(121), "");
    gone.dropKeyboards();
}

TEST(AccountForm, TheFirstFailingRuleInTableOrderNamesTheAlert)
{
    // The order decides the alert. With "" and "3a" the first check passes, because an empty
    // number has no wrong digit, and the second stops at the "a" with Age before the Required
    // checks are reached.
    const std::vector<AccountForm::Check> checks {
        { 121, Rule::Digits, Code::MobileNumber },
        { 47, Rule::Digits, Code::Age },
        { 121, Rule::Required, Code::Incomplete },
        { 47, Rule::Required, Code::Incomplete },
        { 47, Rule::NoSpaces, Code::PasswordSpaces },
    };
    struct Case {
        const char* mobile;
        const char* remark;
        std::optional<Code> alert;
    } cases[] = {
        { "13800138000", "30", std::nullopt },
        { "138-0013", "3a", Code::MobileNumber },
        { "", "3a", Code::Age }, // an empty number passes the digit rule
        { "", "30", Code::Incomplete },
        { "13800138000", "", Code::Incomplete },
        { "１３８", "30", Code::MobileNumber }, // full-width digits are no digits
    };
    for (const Case& c : cases) {
        Page p;
        p.form.setText(121, c.mobile);
        p.form.setText(47, c.remark);
        EXPECT_EQ(p.form.firstFailure(checks), c.alert) << c.mobile << " / " << c.remark;
    }
    // No case in the table contains a space, so the space rule is tried directly here.
    EXPECT_FALSE(AccountForm::passes(Rule::NoSpaces, "a b"));
    EXPECT_TRUE(AccountForm::passes(Rule::NoSpaces, "a\u3000b")) << "only the space character is refused";
    EXPECT_EQ(FormAlert::message(Code::PasswordSpaces), "密码中请不要输入空格!");
    EXPECT_EQ(FormAlert::message(Code::PasswordsDiffer), "两次输入的密码不一致，请确认。");
}
