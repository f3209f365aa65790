#pragma once

#include "app/screens/account/RegisiterPage.h"

namespace platform {
class Image;
}

// Page 2 of the registration wizard: the baby's name, birthday and sex (each picked in a
// sheet) and, if the user likes, a photo from the library.
class Regisiter2 : public RegisiterPage {
public:
    static constexpr int nameTag = 110;
    static constexpr int birthdayLabelTag = 111;
    static constexpr int birthdayButtonTag = 112;
    static constexpr int sexLabelTag = 222;
    static constexpr int sexButtonTag = 223;
    static constexpr int photoButtonTag = 333;

    static std::shared_ptr<Regisiter2> create();

    // A born baby's birthday lies in the past, so the sheet has no earliest day.
    void Birthdayclick();
    void Sexclick();
    void selectImage();
    const std::shared_ptr<platform::Image>& babyImage() { return draft()->baby.photo; }

    void isDone() override;

protected:
    Regisiter2();
    void buildPage() override;
    void collect() override;

private:
    std::shared_ptr<ui::TextField> m_name;
    std::shared_ptr<ui::Label> m_birthday;
    std::shared_ptr<ui::Label> m_sex;
};
