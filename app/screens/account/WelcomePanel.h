#pragma once

#include "app/screens/account/AccountForm.h"

#include "platform/ui/Alert.h"
#include "platform/ui/KeyboardLift.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// What a welcome panel sits on: the welcome screen, which a finished login or registration
// takes away with every panel on it.
class WelcomeOwner {
public:
    virtual ~WelcomeOwner() = default;
    virtual void close() = 0;
};

// What the login and quick registration panels share: a 320 x 460 panel laid over the welcome
// screen with a background picture carrying the field captions, its text fields, the use and
// confirm buttons, the keyboard room (the panel moves up 44 points while a field is edited)
// and closing the welcome screen.
class WelcomePanel : public ui::View, public ui::TextInputDelegate, public ui::AlertDelegate {
public:
    static constexpr int useButtonTag = 1;
    static constexpr int confirmButtonTag = 2;
    static constexpr int backgroundTag = 600;
    static constexpr double keyboardRoom = 44;

    // Removes the welcome screen, with every panel on it, from the window.
    void closeWelcome();
    std::shared_ptr<ui::TextInput> field(int tag) const { return m_form.field(tag); }
    std::string fieldText(int tag) const { return m_form.text(tag); }

    void didBeginEditing(ui::TextInput&) override;
    void didEndEditing(ui::TextInput&) override;
    bool shouldReturn(ui::TextInput& input) override;

    // The use button (tag 1) or the confirm button (tag 2).
    virtual void buttonPressed(int tag) = 0;

protected:
    explicit WelcomePanel(std::weak_ptr<WelcomeOwner> owner);
    // Builds the background, the fields at their frames (tags from firstFieldTag) and the two buttons.
    void build(const std::string& background, const std::vector<ui::Rect>& fieldFrames, int firstFieldTag, double buttonsY);
    void moveUp();
    void moveBack();
    std::weak_ptr<ui::AlertDelegate> alertDelegate();
    const AccountForm& form() const { return m_form; }

private:
    std::weak_ptr<WelcomeOwner> m_owner;
    AccountForm m_form;
    ui::KeyboardLift m_lift;
};
