#pragma once

#include "app/screens/account/AccountForm.h"
#include "app/model/account/RegistrationDraft.h"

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

// What the four pages of the registration wizard share: the title "个人资料", the draft of the
// answers that every page of one wizard holds (each page shows its part of it and writes its
// controls back into it before it checks itself or goes away), a background picture carrying
// the captions, text fields and picker rows (a label under a clear button), the keyboard room
// (the content slides up while a field is edited, back on a Return that passes the number
// checks of its field), the wizard's alerts (no title, "好", no delegate) and the sex and date sheets.
//
// A page does not open the next one itself: whoever made it says how, through onNext.
class RegisiterPage : public ui::ViewController, public ui::TextInputDelegate {
public:
    using Draft = RegistrationDraft;
    using NextPage = std::function<void(const std::shared_ptr<RegistrationDraft>&)>;

    static constexpr const char* title = "个人资料";

    // Shares the wizard's draft; a page given none starts one from what is stored.
    void recive(std::shared_ptr<RegistrationDraft> draft) { m_draft = std::move(draft); }
    const std::shared_ptr<RegistrationDraft>& draft();
    // Opens the next page with the draft, once this page's checks passed.
    NextPage onNext;

    // The right bar button: checks the page and opens the next one (or saves).
    virtual void isDone() = 0;

    // True when the text has no character other than 0-9 (the empty text counts).
    static bool isNnumeric(const std::string& text);
    // The alert text of a problem the draft found.
    static std::string messageOf(Draft::Problem problem);

    const AccountForm& form() const { return m_form; }
    // The content under the bar, which the keyboard lift moves.
    const std::shared_ptr<ui::View>& content() const { return m_content; }
    // The picker sheet open now, if any.
    std::shared_ptr<ui::PickerSheet> openSheet() const { return m_sheet.lock(); }

    void loadView() override;
    void viewWillDisappear(bool animated) override;
    void didBeginEditing(ui::TextInput& input) override;
    bool shouldReturn(ui::TextInput& input) override;

protected:
    // `background` carries the captions; `liftBy` is how far the content rises while a field
    // is edited (0: it stays).
    RegisiterPage(Draft::Page page, std::string background, double liftBy);
    // Builds the controls, showing the draft's values.
    virtual void buildPage() = 0;
    // Writes what the controls hold into the draft.
    virtual void collect() = 0;
    // The answer a text input of the page holds, if the page checks it on Return.
    virtual std::optional<Draft::Field> fieldOf(const ui::TextInput&) const { return std::nullopt; }

    std::shared_ptr<ui::TextField> addField(int tag, ui::Rect frame, const std::string& text);
    // A label showing a picked value, under a clear button that runs `onTap`.
    std::shared_ptr<ui::Label> addPickerRow(int labelTag, ui::Rect labelFrame, int buttonTag, ui::Rect buttonFrame,
        const std::string& text, std::function<void()> onTap);

    // Writes the controls into the draft and shows the alert of the page's first failing
    // check; true when one failed.
    bool failsChecks();
    // Writes the controls into the draft and hands it on to the next page.
    void goNext();
    static void showAlert(const std::string& message);

    // The one-column sheet "男" / "女" for `row`, opened on its value (row 1 when it holds
    // neither); Done writes the row's text into the label.
    void openSexPicker(const std::shared_ptr<ui::Label>& row);
    // A date sheet for `row` in "yyyy-MM-dd", opened on the label's day (today when it holds
    // none) and kept to `minimum`; Done writes the picked day into the label.
    void openDatePicker(const std::shared_ptr<ui::Label>& row, std::optional<double> minimum);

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

    Draft::Page m_page;
    std::string m_background;
    double m_liftBy = 0;
    std::shared_ptr<RegistrationDraft> m_draft;
    std::shared_ptr<ui::View> m_content;
    AccountForm m_form;
    ui::KeyboardLift m_lift;
    std::weak_ptr<ui::PickerSheet> m_sheet;
};
