#pragma once

#include <map>
#include <memory>
#include <string>

namespace ui {
class Label;
class View;
}

// The baby's photo, name, age and gender at the top of every record screen. The photo is the
// one AppStatus holds; the texts come from the record hand-off map.
class BabyHeader {
public:
    enum class Layout { DayList, Editor, Home };

    // Adds the photo and labels to `root`; the home shows no gender.
    void addTo(ui::View& root, Layout layout);
    void setTexts(const std::string& name, const std::string& age, const std::string& gender);

    std::string name() const;
    std::string age() const;
    std::string gender() const;

    std::shared_ptr<ui::Label> m_nameLable;
    std::shared_ptr<ui::Label> m_ageLable;
    std::shared_ptr<ui::Label> m_genderLable;
};
