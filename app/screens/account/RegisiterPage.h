#pragma once

#include "app/screens/account/AccountForm.h"
#include "app/model/server/Quovis.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyboardLift.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class PickerSheet;
class TextField;
}

// What the four pages of the registration wizard share: the title "个人资料", the answers
// handed from page to page (`dic`), a background picture carrying the captions, text fields
// and picker rows (a label under a clear button) by tag, the keyboard room (the content
// slides up while a field is edited, back on a Return that passes the page's checks), the
// wizard's alerts (no title, "好", no delegate) and the sex and date picker sheets.
class RegisiterPage : public ui::ViewController, public ui::TextInputDelegate {
public:
    using RegistrationMap = Quovis::RegistrationMap;

    static constexpr const char* title = "个人资料";

    // Replaces the answers with a copy of `map`.
    void recive(const RegistrationMap& map) { m_dic = map; }
    const RegistrationMap& dic() const { return m_dic; }
    void setDic(const RegistrationMap& map) { m_dic = map; }
    std::string dicText(const std::string& key) const;

    // The right bar button: checks the page and opens the next one (or saves).
    virtual void isDone() = 0;

    // True when the text has no character other than 0-9 (the empty text counts).
    static bool isNnumeric(const std::string& text);

    const AccountForm& form() const { return m_form; }
    // The content under the bar, which the keyboard lift moves.
    const std::shared_ptr<ui::View>& content() const { return m_content; }
    // The picker sheet open now, if any.
    std::shared_ptr<ui::PickerSheet> openSheet() const { return m_sheet.lock(); }

    void loadView() override;
    void didBeginEditing(ui::TextInput& input) override;
    bool shouldReturn(ui::TextInput& input) override;

protected:
    // `background` carries the captions; `liftBy` is how far the content rises while a field
    // is edited (0: it stays).
    RegisiterPage(std::string background, double liftBy);
    virtual void buildPage() = 0;
    // The checks a Return runs (the page's number checks); passing ones lower the content.
    virtual std::vector<AccountForm::Check> returnChecks() const { return {}; }

    std::shared_ptr<ui::TextField> addField(int tag, ui::Rect frame, const std::string& text);
    // A label showing a picked value, under a clear button that runs `onTap`.
    std::shared_ptr<ui::Label> addPickerRow(int labelTag, ui::Rect labelFrame, int buttonTag, ui::Rect buttonFrame,
        const std::string& text, std::function<void()> onTap);
    std::shared_ptr<ui::Label> label(int tag) const;
    void put(const std::string& key, HttpParameter value) { m_dic.insert_or_assign(key, std::move(value)); }

    // Shows the alert of the first failing check; true when one failed.
    bool failsChecks(const std::vector<AccountForm::Check>& checks) const;
    static void showAlert(const std::string& message);

    // The one-column sheet "男" / "女" for the label `labelTag`, opened on the label's value
    // (row 1 when it holds neither); Done writes the row's text into the label.
    void openSexPicker(int labelTag);
    // A date sheet for the label `labelTag` in "yyyy-MM-dd", opened on the label's day (today
    // when it holds none) and kept to `minimum`; Done writes the picked day into the label.
    void openDatePicker(int labelTag, std::optional<double> minimum);

    void raise();
    void lower();
    // A weak handle for callbacks that must not keep the page alive.
    template <typename Page>
    std::weak_ptr<Page> weakSelf()
    {
        return std::static_pointer_cast<Page>(shared_from_this());
    }

private:
    void showSheet(const std::shared_ptr<ui::PickerSheet>& sheet);

    std::string m_background;
    double m_liftBy = 0;
    RegistrationMap m_dic;
    std::shared_ptr<ui::View> m_content;
    AccountForm m_form;
    ui::KeyboardLift m_lift;
    std::weak_ptr<ui::PickerSheet> m_sheet;
};
