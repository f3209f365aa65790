#pragma once

#include "app/screens/account/FormAlert.h"
#include "app/model/account/AccountRules.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class TextInput;
class View;
}

// What the account forms (welcome panels, registration pages, settings) share: their text
// inputs (and picker-filled labels) found by tag anywhere under the form's view, their texts,
// putting every keyboard away, and their checks as a table of rules, each naming the form message its
// failure shows. The view is held weakly: the form is a member of the screen it serves.
class AccountForm {
public:
    // The rules are the account model's, so that every form judges a text alike.
    using Rule = AccountRules::Rule;
    struct Check {
        int tag;
        Rule rule;
        FormAlert::Code alert;
    };

    explicit AccountForm(std::weak_ptr<ui::View> root = {}) : m_root(std::move(root)) {}
    void setRoot(std::weak_ptr<ui::View> root) { m_root = std::move(root); }

    // The text field or text view with this tag under the form's view; nothing if none.
    std::shared_ptr<ui::TextInput> field(int tag) const;
    // Its text, or else the text of the label with this tag (a row whose value comes from a
    // picker); empty when there is neither.
    std::string text(int tag) const;
    void setText(int tag, const std::string& text) const;
    // Every input under the form's view gives up the keyboard.
    void dropKeyboards() const;

    // The alert of the first check that fails, in table order; nothing when all pass.
    std::optional<FormAlert::Code> firstFailure(const std::vector<Check>& checks) const;
    static bool passes(Rule rule, const std::string& text);

private:
    std::weak_ptr<ui::View> m_root;
};
