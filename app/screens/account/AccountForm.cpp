/*
 * Finds form views by tag with a depth-first walk and builds reading, writing and checking on top
 * of it. Nothing is cached: every lookup walks the current view tree, so views added later are
 * found too. Once the root view is gone, lookups find nothing and texts read as empty.
 */
#include "app/screens/account/AccountForm.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <functional>

namespace {

// Visits the views of type T under `view` until `visit` answers false.
template <typename T>
void each(const std::shared_ptr<ui::View>& view, const std::function<bool(const std::shared_ptr<T>&)>& visit)
{
    // A std::function, because the lambda has to call itself by name. A view is tested before its
    // children, and a false answer passes up through every level, ending the whole walk. With a
    // duplicate tag the first match in this order wins.
    std::function<bool(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
        if (auto found = std::dynamic_pointer_cast<T>(v); found && !visit(found))
            return false;
        for (const auto& child : v->subviews())
            if (!walk(child))
                return false;
        return true;
    };
    if (view)
        walk(view);
}

void eachInput(const std::shared_ptr<ui::View>& view, const std::function<bool(const std::shared_ptr<ui::TextInput>&)>& visit)
{
    each<ui::TextInput>(view, visit);
}

}

std::shared_ptr<ui::TextInput> AccountForm::field(int tag) const
{
    std::shared_ptr<ui::TextInput> found;
    eachInput(m_root.lock(), [&](const std::shared_ptr<ui::TextInput>& input) {
        if (input->tag() != tag)
            return true;
        found = input;
        return false;
    });
    return found;
}

std::string AccountForm::text(int tag) const
{
    // An input with the tag wins even when its text is empty; labels are searched only if there is
    // no such input.
    if (auto input = field(tag))
        return input->text();
    std::string found;
    each<ui::Label>(m_root.lock(), [&](const std::shared_ptr<ui::Label>& label) {
        if (label->tag() != tag)
            return true;
        found = label->text();
        return false;
    });
    return found;
}

void AccountForm::setText(int tag, const std::string& value) const
{
    // Writes to inputs only; a label that text() could read is left alone.
    if (auto input = field(tag))
        input->setText(value);
}

void AccountForm::dropKeyboards() const
{
    eachInput(m_root.lock(), [](const std::shared_ptr<ui::TextInput>& input) {
        input->resignFirstResponder();
        return true;
    });
}

bool AccountForm::passes(Rule rule, const std::string& text)
{
    return AccountRules::passes(rule, text);
}

std::optional<FormAlert::Code> AccountForm::firstFailure(const std::vector<Check>& checks) const
{
    // If the second and third of three checks fail, the second one's alert is returned. A tag that
    // matches no view is judged as empty text.
    for (const Check& check : checks)
        if (!passes(check.rule, text(check.tag)))
            return check.alert;
    return std::nullopt;
}
