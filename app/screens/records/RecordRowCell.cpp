/*
 * Fills one reusable table row with a picture, a run of labels and pictures, and two buttons.
 * create makes the fixed views but does not place them; show compares the new items with the views
 * at hand, has rebuild replace them when their kinds differ, then writes the frames, texts and
 * pictures. m_items and m_itemIsPicture run in step, one entry per item, and the casts in show
 * rest on that.
 */
#include "app/screens/records/RecordRowCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<RecordRowCell> RecordRowCell::create(Buttons buttons)
{
    auto cell = std::shared_ptr<RecordRowCell>(new RecordRowCell());
    cell->buildContent();
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // The row lies on the list's table, whose plain white shows where a cell's own white
    // would: painting that white again under every row would change no pixel.
    cell->setBackgroundColor(ui::Color::clear());
    cell->m_picture = ui::ImageView::create({});
    cell->m_edit = ui::Button::create(buttons.edit);
    cell->m_edit->setTag(buttons.editTag);
    cell->m_edit->onTap = std::move(buttons.onEdit);
    cell->m_remove = ui::Button::create(buttons.remove);
    cell->m_remove->setTag(buttons.removeTag);
    cell->m_remove->onTap = std::move(buttons.onRemove);
    return cell;
}

RecordRowCell::RecordRowCell()
    : TableViewCell(ui::CellStyle::Default, reuseIdentifier)
{
}

bool RecordRowCell::fits(const std::vector<Item>& items) const
{
    if (items.size() != m_items.size())
        return false;
    // The test reads crosswise: an empty picture name asks for a label, so it clashes with an old
    // picture (true == true), and a given name clashes with an old label (false == false).
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].picture.empty() == m_itemIsPicture[i])
            return false;
    return true;
}

void RecordRowCell::rebuild(const std::vector<Item>& items)
{
    for (const auto& view : m_items)
        view->removeFromSuperview();
    m_items.clear();
    m_itemIsPicture.clear();
    // The fixed views are detached as well, because the stacking order comes from the order of the
    // addSubview calls below and has to be built again from the bottom.
    m_picture->removeFromSuperview();
    m_edit->removeFromSuperview();
    m_remove->removeFromSuperview();
    // The picture behind, the items over it in order, the buttons on top.
    const auto& content = contentView();
    content->addSubview(m_picture);
    for (const Item& item : items) {
        std::shared_ptr<ui::View> view;
        if (!item.picture.empty()) {
            view = ui::ImageView::create(item.frame);
        } else {
            auto label = ui::Label::create(item.frame);
            label->setAdjustsFontSizeToFitWidth(true);
            view = label;
        }
        content->addSubview(view);
        m_items.push_back(view);
        m_itemIsPicture.push_back(!item.picture.empty());
    }
    content->addSubview(m_edit);
    content->addSubview(m_remove);
}

void RecordRowCell::show(const std::string& picture, platform::Size pictureSize, const std::vector<Item>& items, bool expanded)
{
    // A new cell holds no items, so an empty list would count as fitting; the superview test still
    // forces the first rebuild, which puts the picture and the buttons in place.
    if (!fits(items) || !m_picture->superview())
        rebuild(items);
    m_picture->setFrame({ 0, 0, pictureSize.width, pictureSize.height });
    if (m_picture->pictureName() != picture)
        m_picture->setImageNamed(picture);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        m_items[i]->setFrame(item.frame);
        if (m_itemIsPicture[i]) {
            auto image = std::static_pointer_cast<ui::ImageView>(m_items[i]);
            if (image->pictureName() != item.picture)
                image->setImageNamed(item.picture);
            continue;
        }
        auto label = std::static_pointer_cast<ui::Label>(m_items[i]);
        label->setText(item.text);
        label->setFont(item.bold ? ui::Font::boldSystemFont(item.fontSize) : ui::Font::systemFont(item.fontSize));
        label->setTextAlignment(item.alignment);
        label->setTextColor(item.color);
    }
    m_edit->setEnabled(expanded);
    m_remove->setEnabled(expanded);
}
