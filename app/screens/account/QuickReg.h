#pragma once

#include "app/screens/account/WelcomePanel.h"

#include <memory>
#include <string>

// The quick registration panel of the welcome screen: e-mail (999), password (1000), user
// name (1001) and mobile number (1002), the use button and the confirm button. A successful
// registration closes the welcome screen at once.
class QuickReg : public WelcomePanel {
public:
    static constexpr int emailTag = 999;
    static constexpr int passwordTag = 1000;
    static constexpr int userNameTag = 1001;
    static constexpr int mobileTag = 1002;

    static std::shared_ptr<QuickReg> create(std::weak_ptr<WelcomeOwner> owner);

    void buttonPressed(int tag) override;
    bool QuickRegcheckForm();
    // Registers with the four fields as typed and shows the result; gives the server's code.
    int FastLogin();
    void showFormAlert(int code);
    // True when the text holds nothing but the digits 0-9 (the empty text included).
    static bool isNnumeric(const std::string& text);
    bool shouldReturn(ui::TextInput& input) override;

    const std::string& uPass() const { return m_uPass; }
    std::string className() const override { return "QuickReg"; }

    static std::string registrationMessage(int code);

private:
    explicit QuickReg(std::weak_ptr<WelcomeOwner> owner);

    std::string m_uPass;
};
