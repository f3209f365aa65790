#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
}

// A row of a record day list: the row picture, the labels and pictures its kind shows, and
// the edit and delete buttons, which work only while the row is expanded. The table hands it
// back for reuse, and showing another row fills the same views again, so a day's rows cost
// no views of their own as they scroll by or the day changes.
class RecordRowCell : public ui::TableViewCell {
public:
    // A label or picture of a row, in the row's coordinates.
    struct Item {
        platform::Rect frame;
        std::string text;
        std::string picture;
        double fontSize = 12;
        bool bold = true;
        platform::TextAlignment alignment = platform::TextAlignment::Center;
        platform::Color color = platform::Color::black();
    };
    struct Buttons {
        platform::Rect edit;
        platform::Rect remove;
        int editTag = 0;
        int removeTag = 0;
        std::function<void()> onEdit;
        std::function<void()> onRemove;
    };
    static constexpr const char* reuseIdentifier = "RecordRow";

    static std::shared_ptr<RecordRowCell> create(Buttons buttons);

    // Shows a row: its picture (of `pictureSize`), then `items` in order, the buttons enabled
    // when `expanded`.
    void show(const std::string& picture, platform::Size pictureSize, const std::vector<Item>& items, bool expanded);

private:
    RecordRowCell();
    // Whether the views of the row shown before can show `items` (a label for each text, a
    // picture for each picture, in the same order).
    bool fits(const std::vector<Item>& items) const;
    void rebuild(const std::vector<Item>& items);

    std::shared_ptr<ui::ImageView> m_picture;
    std::vector<std::shared_ptr<ui::View>> m_items;
    std::vector<bool> m_itemIsPicture;
    std::shared_ptr<ui::Button> m_edit;
    std::shared_ptr<ui::Button> m_remove;
};
