/*
 * Lays out and paints a centred panel of fixed width holding a title, a message and buttons.
 * Layout first measures the texts and the button block, shortens the message to the room left,
 * then places everything with a running offset that ends as the panel's height. Button positions
 * can differ from button indexes, so the index travels as the button's tag and comes back in the
 * delegate calls. The delegate is locked for each call and skipped once it is gone.
 */
#include "platform/ui/Alert.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double panelWidth = 284;
constexpr double margin = 12;
constexpr double buttonHeight = 43;

}

std::shared_ptr<Alert> Alert::create(const std::string& title, const std::string& message,
    std::weak_ptr<AlertDelegate> delegate, const std::string& cancelButton, const std::vector<std::string>& otherButtons)
{
    auto a = std::shared_ptr<Alert>(new Alert({}));
    a->setTitle(title);
    a->setMessage(message);
    a->m_delegate = std::move(delegate);
    if (!cancelButton.empty())
        a->setCancelButtonIndex(a->addButton(cancelButton));
    for (const auto& b : otherButtons)
        a->addButton(b);
    return a;
}

void Alert::notifyClicked(int index)
{
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
}

void Alert::notifyWillPresent()
{
    if (auto d = delegate())
        d->willPresent(*this);
}

void Alert::notifyDidDismiss(int index)
{
    if (auto d = delegate())
        d->didDismissWithButtonIndex(*this, index);
}

void Alert::buildLayout(Size screen)
{
    double inner = panelWidth - 2 * margin;
    int n = numberOfButtons();
    // For one or more buttons this must equal what the placing code below adds to y: 55 for one or
    // two buttons, 157 for three. Change both together, or the message limit no longer fits the
    // panel.
    double buttonsHeight = n == 0 ? 0 : n == 2 ? buttonHeight + margin : n * (buttonHeight + 8) + margin - 8;
    auto makeLabel = [&](const std::string& text, const Font& font) {
        auto label = Label::create({ margin, 0, inner, 0 }, text);
        label->setFont(font);
        label->setTextColor(Color::white());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreak::TruncateTail);
        return label;
    };
    auto title = makeLabel(this->title(), Font::boldSystemFont(17));
    auto message = makeLabel(this->message(), Font::systemFont(16));
    // The local labels hide the methods of the same name, hence this->. An empty text counts as
    // height 0, and its label is never added.
    double titleH = this->title().empty() ? 0 : title->sizeThatFits({ inner, 0 }).height;
    double messageH = this->message().empty() ? 0 : message->sizeThatFits({ inner, 0 }).height;
    // A message too long for the screen is cut (with an ellipsis) so the buttons stay on it.
    double room = screen.height - 2 * 20 - 16 - titleH - (titleH > 0 ? 8 : 0) - 6 - 8 - buttonsHeight;
    // On a screen 480 high, a title of 20 and two buttons leave 327 for the message, which makes
    // the panel 440 high with 20 points free above and below. Negative room becomes 0 and drops
    // the message.
    messageH = std::max(0.0, std::min(messageH, room));
    double y = 16;
    if (titleH > 0) {
        title->setFrame({ margin, y, inner, titleH });
        addSubview(title);
        y += titleH + 8;
    }
    if (messageH > 0) {
        message->setFrame({ margin, y, inner, messageH });
        addSubview(message);
        y += messageH + 8;
    }
    y += 6;
    // Two buttons sit side by side (cancel on the left), more are stacked with cancel last.
    if (n == 2) {
        double w = (inner - 10) / 2;
        // Without a cancel button, index 0 goes left. If cancel has index 1, it goes left and 1 -
        // left puts index 0 on the right; each is 125 wide.
        int left = cancelButtonIndex() >= 0 ? cancelButtonIndex() : 0;
        makeButton(left, { margin, y, w, buttonHeight });
        makeButton(1 - left, { margin + w + 10, y, w, buttonHeight });
        y += buttonHeight + margin;
    } else {
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            if (i != cancelButtonIndex())
                order.push_back(i);
        // The range check keeps a cancel index that matches no button out of the stack.
        if (cancelButtonIndex() >= 0 && cancelButtonIndex() < n)
            order.push_back(cancelButtonIndex());
        for (int i : order) {
            makeButton(i, { margin, y, inner, buttonHeight });
            y += buttonHeight + 8;
        }
        // Turns the 8 point gap after the last button into the bottom margin of 12.
        y += margin - 8;
    }
    for (auto& v : subviews())
        if (auto b = std::dynamic_pointer_cast<Button>(v)) {
            // The tag holds the button index, so the cancel button is found wherever it was placed
            // and gets the fainter fill.
            b->setBackgroundColor(Color::rgb(1, 1, 1, b->tag() == cancelButtonIndex() ? 0.12 : 0.25));
            b->setCornerRadius(6);
            b->setBorder(1, Color::rgb(1, 1, 1, 0.5));
            b->setTitleFont(Font::boldSystemFont(17));
        }
    double h = std::max(y, 60.0);
    // A panel too tall to centre with 20 points above it starts at y 20 instead.
    setFrame({ (screen.width - panelWidth) / 2, std::max(20.0, (screen.height - h) / 2), panelWidth, h });
}

void Alert::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    // Opaque: the backdrop dims the screen, and nothing of it shows through the panel.
    canvas.fillRoundedRect(r, 10, Color::rgb(0.55, 0.12, 0.30));
    canvas.fillRoundedRect({ 0, 0, r.width, 28 }, 10, Color::rgb(1, 1, 1, 0.12));
    canvas.strokeRoundedRect(r, 10, Color::rgb(1, 1, 1, 0.85), 2);
}

}
