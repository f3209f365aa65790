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

    void isDone() override;
    void viewWillAppear(bool animated) override;

protected:
    Regisiter1();
    void buildPage() override;
    void collect() override;
    std::optional<Draft::Field> fieldOf(const ui::TextInput& input) const override;

private:
    // A text field of the page and the answer it holds.
    struct Entry {
        int tag;
        Draft::Field name;
        std::string RegistrationDraft::Parent::*answer;
        std::shared_ptr<ui::TextField> field;
    };

    void lockAccountFields();
    void showSex(bool father);
    std::shared_ptr<ui::TextField> fieldFor(int tag) const;

    std::string m_usex = "M";
    std::vector<Entry> m_entries;
};
