/*
 * Paints a tinted bar and arranges one navigation item's views on it. The background view and the
 * item layer are made once in create; showItem empties and refills only the item layer, so the
 * picture stays. Side views are placed before the title because the room they leave decides the
 * plain title's width. A tap on the back button runs onBack, and the bar's owner decides what
 * going back means.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace ui {

std::shared_ptr<NavigationBar> NavigationBar::create(Rect frame)
{
    auto bar = std::shared_ptr<NavigationBar>(new NavigationBar(frame));
    bar->m_background = ImageView::create({ 0, 0, frame.width, frame.height });
    bar->m_background->setHidden(true);
    // Added before the item layer, so the picture lies beneath titles and buttons. While it is
    // hidden, the gradient from draw shows.
    bar->addSubview(bar->m_background);
    bar->m_itemLayer = View::create({ 0, 0, frame.width, frame.height });
    bar->addSubview(bar->m_itemLayer);
    return bar;
}

NavigationBar::NavigationBar(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

void NavigationBar::setBackgroundImageNamed(const std::string& name, Rect frame)
{
    m_background->setImageNamed(name);
    m_background->setContentMode(ContentMode::ScaleToFill);
    m_background->setFrame(frame.isEmpty() ? Rect { 0, 0, this->frame().width, this->frame().height } : frame);
    m_background->setHidden(name.empty());
}

void NavigationBar::setBackgroundPatternNamed(const std::string& name)
{
    setBackgroundImageNamed(name);
    // Set after the call above, which puts the mode back to ScaleToFill.
    m_background->setContentMode(name.empty() ? ContentMode::ScaleToFill : ContentMode::Tile);
}

void NavigationBar::setBackgroundImage(std::shared_ptr<platform::Image> image, Rect frame, std::string name)
{
    // Worked out before the moves below, which leave `image` null.
    bool none = !image && name.empty();
    m_background->setImage(std::move(image), std::move(name));
    m_background->setFrame(frame.isEmpty() ? Rect { 0, 0, this->frame().width, this->frame().height } : frame);
    m_background->setHidden(none);
}

void NavigationBar::showItem(const NavigationItem& item, const std::string& backTitle)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_itemLayer->removeAllSubviews();
    m_back.reset();
    double w = frame().width, h = frame().height;
    double leftEdge = 5, rightEdge = w - 5;
    // Side views keep their size and are centred vertically. On a 320-point bar a left view 60
    // wide moves leftEdge to 70, and a right view 40 wide moves rightEdge to 270.
    auto place = [&](const std::shared_ptr<View>& v, bool left) {
        Rect f = v->frame();
        double x = left ? 5 : w - 5 - f.width;
        v->setFrame({ x, (h - f.height) / 2, f.width, f.height });
        m_itemLayer->addSubview(v);
        if (left)
            leftEdge = x + f.width + 5;
        else
            rightEdge = x - 5;
    };
    if (item.leftView()) {
        place(item.leftView(), true);
    } else if (!backTitle.empty() && !item.hidesBackButton()) {
        m_back = Button::create({ 0, 0, 0, 30 });
        m_back->setTitle(backTitle);
        m_back->setTitleFont(Font::boldSystemFont(12));
        Size s = platform::TextLayout::measure({ backTitle, m_back->titleFont() });
        // Text 10 wide gives a button of 50, 40 gives 64 and 100 gives 110.
        m_back->setFrame({ 0, 0, std::clamp(s.width + 24, 50.0, 110.0), 30 });
        m_back->setBackgroundColor(Color::rgb(0, 0, 0, 0.18));
        m_back->setCornerRadius(6);
        m_back->setBorder(1, Color::rgb(1, 1, 1, 0.5));
        // The bar owns the button and the button owns this handler, so a strong pointer here would
        // keep the bar alive for good.
        std::weak_ptr<NavigationBar> weak = std::static_pointer_cast<NavigationBar>(shared_from_this());
        m_back->onTap = [weak]() {
            // Calling a copy of onBack lets the handler replace or clear onBack while it runs.
            if (auto bar = weak.lock())
                if (auto f = bar->onBack)
                    f();
        };
        place(m_back, true);
    }
    if (item.rightView())
        place(item.rightView(), false);
    if (auto tv = item.titleView()) {
        Rect f = tv->frame();
        tv->setFrame({ (w - f.width) / 2, (h - f.height) / 2, f.width, f.height });
        m_itemLayer->addSubview(tv);
    } else if (!item.title().empty()) {
        // The plain title is centred on the bar and kept clear of the side views.
        double half = std::max(0.0, std::min(w / 2 - leftEdge, rightEdge - w / 2));
        // With the edges at 70 and 270 on a 320-point bar, half is min(90, 110) = 90 and the label
        // runs from 70 to 250. A side view reaching past the middle gives a width of zero, not a
        // negative one.
        auto label = Label::create({ w / 2 - half, 0, 2 * half, h }, item.title());
        label->setFont(Font::boldSystemFont(20));
        // The colour is read here, so setTitleColor shows only after the next showItem.
        label->setTextColor(m_titleColor);
        label->setTextAlignment(TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(12);
        label->setShadow(Color::rgb(0, 0, 0, 0.35), { 0, -1 });
        m_itemLayer->addSubview(label);
    }
}

void NavigationBar::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    canvas.fillGradient(r, m_tint, Color::rgb(m_tint.red * 0.85, m_tint.green * 0.85, m_tint.blue * 0.85));
    canvas.drawLine({ 0, r.height - 0.5 }, { r.width, r.height - 0.5 }, Color::rgb(0, 0, 0, 0.25));
}

}
