#pragma once

#include "app/screens/account/RegisiterPage.h"

// Page 1 of the registration wizard: the parent who uses the app (father or mother), user
// name, nickname, age, mobile number, e-mail and the password twice. For a stored user the
// account fields are locked: user name and e-mail always, the passwords when one is stored.
class Regisiter1 : public RegisiterPage {
public:
    static constexpr int fatherTag = 10;
    static constexpr int motherTag = 11;
    static constexpr int userNameTag = 118;
    static constexpr int nicknameTag = 119;
    static constexpr int ageTag = 120;
    static constexpr int mobileTag = 121;
    static constexpr int emailTag = 122;
    static constexpr int passwordTag = 123;
    static constexpr int recodeTag = 124;
    static constexpr double lift = 120;

    static std::shared_ptr<Regisiter1> create();

    void manClick();
    void womanClick();
    const std::string& usex() const { return m_usex; }

    // The checks of isDone in their order, then the two passwords compared.
    static const std::vector<AccountForm::Check>& checks();
    void isDone() override;
    void viewWillAppear(bool animated) override;

protected:
    Regisiter1();
    void buildPage() override;
    std::vector<AccountForm::Check> returnChecks() const override;

private:
    void lockAccountFields();
    void showSex(bool father);

    std::string m_usex = "M";
};
