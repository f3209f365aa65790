#include "app/screens/tools/giftDescription.h"

#include "app/model/tools/GiftWishList.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

std::shared_ptr<giftDescription> giftDescription::create(int myTag, std::weak_ptr<giftDescriptionDelegate> delegate)
{
    auto overlay = std::shared_ptr<giftDescription>(new giftDescription(myTag, std::move(delegate)));
    overlay->addSubview(ui::ImageView::createNamed("gift_wap.png"));
    overlay->m_textView = ui::TextView::create({ 30, 100, 260, 140 });
    overlay->m_textView->setFont(ui::Font::boldSystemFont(18));
    overlay->m_textView->setBackgroundColor(ui::Color::clear());
    overlay->m_textView->setTag(textViewTag);
    overlay->m_textView->shouldChange = ui::TextInput::lengthLimitRefusing(GiftWishList::descriptionLimit, GiftWishList::listSeparator);
    overlay->addSubview(overlay->m_textView);
    return overlay;
}

giftDescription::giftDescription(int myTag, std::weak_ptr<giftDescriptionDelegate> delegate)
    : ui::View({ 0, 0, 320, 367 })
    , m_myTag(myTag)
    , m_delegate(std::move(delegate))
{
}

void giftDescription::resetDescription(const std::string& text)
{
    m_textView->setText(text);
}

std::string giftDescription::text() const
{
    return m_textView->text();
}

void giftDescription::dismissSelf()
{
    auto self = shared_from_this();
    m_textView->resignFirstResponder();
    if (auto delegate = m_delegate.lock())
        delegate->giftDescriptionWillDispear(m_myTag, m_textView->text());
    removeFromSuperview();
}
