#include "app/screens/tools/giftNumView.h"

#include "app/model/tools/GiftWishList.h"

#include "platform/ui/TextField.h"

std::shared_ptr<giftNumView> giftNumView::create(int myTag, std::weak_ptr<giftNumViewDelegate> delegate)
{
    auto overlay = std::shared_ptr<giftNumView>(new giftNumView(myTag, std::move(delegate)));
    overlay->setBackgroundColor({ 0, 0, 0, 0.75 });
    overlay->m_field = ui::TextField::create({ 100, 60, 120, 26 });
    overlay->m_field->setFont(ui::Font::boldSystemFont(22));
    overlay->m_field->setTextAlignment(ui::TextAlignment::Center);
    overlay->m_field->setBackgroundColor(ui::Color::white());
    overlay->m_field->setKeyboardType(ui::KeyboardType::NumberPad);
    overlay->m_field->setTag(fieldTag);
    overlay->m_field->shouldChange = ui::TextInput::digitsLimit(GiftWishList::quantityDigits);
    overlay->addSubview(overlay->m_field);
    return overlay;
}

giftNumView::giftNumView(int myTag, std::weak_ptr<giftNumViewDelegate> delegate)
    : ui::View({ 0, 0, 320, 367 })
    , m_myTag(myTag)
    , m_delegate(std::move(delegate))
{
}

void giftNumView::beginEditing()
{
    m_field->becomeFirstResponder();
}

void giftNumView::giftNumViewDismiss()
{
    auto self = shared_from_this();
    m_field->resignFirstResponder();
    if (auto delegate = m_delegate.lock())
        delegate->giftNumViewDisappear(m_myTag, GiftWishList::integerValue(m_field->text()));
    removeFromSuperview();
}
