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
    // "N" when the switch is on, "Y" when it is off.
    static std::string isiphoneuserText(bool on) { return Draft::isiphoneuserText(on); }

    void isDone() override;

protected:
    Regisiter3();
    void buildPage() override;
    void collect() override;
    std::optional<Draft::Field> fieldOf(const ui::TextInput& input) const override;

private:
    std::shared_ptr<ui::TextField> m_name;
    std::shared_ptr<ui::Label> m_sex;
    std::shared_ptr<ui::TextField> m_mobile;
    std::shared_ptr<ui::Switch> m_switch;
};
