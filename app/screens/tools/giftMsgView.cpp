#include "app/screens/tools/giftMsgView.h"

#include "app/model/tools/GiftWishList.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

std::shared_ptr<giftMsgView> giftMsgView::create(std::weak_ptr<giftMsgViewDelegate> delegate)
{
    auto overlay = std::shared_ptr<giftMsgView>(new giftMsgView(std::move(delegate)));
    overlay->addSubview(ui::ImageView::createNamed("gift_send.png"));
    overlay->m_textView = ui::TextView::create({ 32, 55, 260, 140 });
    overlay->m_textView->setFont(ui::Font::systemFont(20));
    overlay->m_textView->setBackgroundColor(ui::Color::clear());
    overlay->m_textView->setTag(textViewTag);
    overlay->m_textView->shouldChange = ui::TextInput::lengthLimit(GiftWishList::messageLimit);
    overlay->addSubview(overlay->m_textView);
    return overlay;
}

giftMsgView::giftMsgView(std::weak_ptr<giftMsgViewDelegate> delegate)
    : ui::View({ 0, 0, 320, 367 })
    , m_delegate(std::move(delegate))
{
}

void giftMsgView::resetMsg(const std::string& text)
{
    m_textView->setText(text);
}

std::string giftMsgView::text() const
{
    return m_textView->text();
}

void giftMsgView::giftMsgViewDissapear()
{
    auto self = shared_from_this();
    m_textView->resignFirstResponder();
    if (auto delegate = m_delegate.lock())
        delegate->giftMsgViewFeedBack(m_textView->text());
    removeFromSuperview();
}
