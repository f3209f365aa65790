#pragma once

#include "app/screens/account/RegisiterPage.h"

namespace ui {
class Switch;
}

// Page 3 of the registration wizard: the partner's name, sex and mobile number, and whether
// the check-up reminders also go to the partner by SMS (switch on: "N").
class Regisiter3 : public RegisiterPage {
public:
    static constexpr int nameTag = 554;
    static constexpr int sexLabelTag = 111;
    static constexpr int sexButtonTag = 112;
    static constexpr int mobileTag = 555;
    static constexpr int switchTag = 556;
    static constexpr double lift = 37;

    static std::shared_ptr<Regisiter3> create();

    void Sexclick();
    const std::shared_ptr<ui::Switch>& bUesIPhone() const { return m_switch; }
    // "N" when the switch is on, "Y" when it is off; the switch starts from a stored value.
    static std::string isiphoneuserText(bool on) { return on ? "N" : "Y"; }
    static bool switchStartsOn(const std::string& stored) { return stored != "Y"; }

    static const std::vector<AccountForm::Check>& checks();
    void isDone() override;

protected:
    Regisiter3();
    void buildPage() override;
    std::vector<AccountForm::Check> returnChecks() const override { return { checks()[0] }; }

private:
    std::shared_ptr<ui::Switch> m_switch;
};
