/*
 * Shows one calendar page at a time and turns pages on arrow taps and swipes. m_selectedMonth is
 * the single source for what is shown: the picture name, the title, the text and the visibility of
 * both arrows are derived from it. Loading and setSelectedMonth redraw everything through
 * showPage, while a turn goes through ButtonPressed, which animates and updates just what changes.
 * Swipes end in ButtonPressed too, so both ways of turning obey the same limits.
 */
#include "app/screens/content/CalendarViewController.h"

#include "app/model/core/AppStatus.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr double scrollWidth = 245;
const ui::Color textPink = ui::Color::rgb255(249, 104, 144);

}

std::shared_ptr<CalendarViewController> CalendarViewController::create()
{
    return std::shared_ptr<CalendarViewController>(new CalendarViewController());
}

// Page 3 gives "canlendar3.png"; the spelling is part of the resource names and must match them.
std::string CalendarViewController::pictureName(int page)
{
    return "canlendar" + std::to_string(page) + ".png";
}

void CalendarViewController::loadView()
{
    auto root = ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight });
    root->setBackgroundColor(ui::Color::white());
    setView(root);
}

void CalendarViewController::viewDidLoad()
{
    // The page and its texts must be set before showPage runs at the end of this method.
    m_selectedMonth = CalendarPages::openingPage(AppStatus::singtonAppStatus()->BBirthDay(), platform::calendar::now());
    m_pages = CalendarPages::fromBundle();
    auto root = view();
    auto self = std::static_pointer_cast<CalendarViewController>(shared_from_this());

    m_bgImageView = ui::ImageView::create({ 0, 0, 320, 367 });
    // Without this the picture would not be found by the hit test in touchBegan, and swipes on it
    // would be ignored.
    m_bgImageView->setUserInteractionEnabled(true);
    root->addSubview(m_bgImageView);

    struct Arrow {
        // A reference to the member, so that the loop below fills m_backBtn and m_forwardBtn
        // themselves.
        std::shared_ptr<ui::Button>& button;
        double x;
        const char* picture;
        Sender sender;
    };
    for (const Arrow& arrow : { Arrow { m_backBtn, 18, "canlendar_back.png", Sender::Back },
             Arrow { m_forwardBtn, 266, "canlendar_forward.png", Sender::Forward } }) {
        arrow.button = ui::Button::create({ arrow.x, 110, 40, 40 });
        arrow.button->setImageNamed(arrow.picture);
        arrow.button->setImageContentMode(ui::ContentMode::Center);
        arrow.button->onTap = ui::weakAction(self, &CalendarViewController::ButtonPressed, arrow.sender);
        root->addSubview(arrow.button);
    }

    m_contentScrollView = ui::ScrollView::create({ 40, 230, scrollWidth, 135 });
    m_contentScrollView->setBackgroundColor(ui::Color::clear());
    m_contentScrollView->setShowsVerticalScrollIndicator(true);
    root->addSubview(m_contentScrollView);

    m_titleLabel = ui::Label::create({ 0, 2, scrollWidth, 44 });
    m_titleLabel->setFont(ui::Font::boldSystemFont(25));
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    // The height stays 0 until reflashLabel has measured the page's text.
    m_contentsLabel = ui::Label::create({ 0, 44, scrollWidth, 0 });
    m_contentsLabel->setFont(ui::Font::boldSystemFont(13));
    m_contentsLabel->setNumberOfLines(0);
    m_contentsLabel->setLineBreakMode(ui::LineBreak::WordWrap);
    for (const auto& label : { m_titleLabel, m_contentsLabel }) {
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(textPink);
        m_contentScrollView->addSubview(label);
    }
    showPage();
}

// Out-of-range months are pulled to the nearest page: 0 shows page 1 and 15 shows page 12. Before
// the view is loaded only the number is stored, and viewDidLoad then replaces it with its own
// opening page.
void CalendarViewController::setSelectedMonth(int month)
{
    m_selectedMonth = std::clamp(month, 1, CalendarPages::pageCount);
    if (isViewLoaded() && m_bgImageView)
        showPage();
}

void CalendarViewController::showPage()
{
    m_bgImageView->setImageNamed(pictureName(m_selectedMonth));
    reflashLabel();
    showButtons();
}

void CalendarViewController::showButtons()
{
    // An invisible button takes no taps.
    m_backBtn->setAlpha(m_selectedMonth == 1 ? 0 : 1);
    m_forwardBtn->setAlpha(m_selectedMonth == CalendarPages::pageCount ? 0 : 1);
}

// Puts the current page's title and text into the scroll view and fits the scrolling area to them.
// It is public and may be called before the view is loaded, when the labels do not exist yet; then
// it does nothing.
void CalendarViewController::reflashLabel()
{
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(m_pages.title(m_selectedMonth));
    m_contentsLabel->setText(m_pages.text(m_selectedMonth));
    const ui::Size text = m_contentsLabel->sizeThatFits({ m_contentsLabel->frame().width, 2000 });
    const ui::Rect title = m_titleLabel->frame();
    // The text starts at y 44, the title's height. A text 200 high therefore makes the content 244
    // high, which scrolls inside the 135-point view.
    m_contentsLabel->setFrame({ title.x, title.height, text.width, text.height });
    m_contentScrollView->setContentSize({ scrollWidth, title.height + text.height });
    // A long page may have been left scrolled down; the next one has to start at its title.
    m_contentScrollView->setContentOffset({ 0, 0 });
}

void CalendarViewController::ButtonPressed(Sender sender)
{
    ui::Transition move;
    move.type = ui::TransitionType::MoveIn;
    move.subtype = ui::TransitionSubtype::FromRight;
    move.duration = transitionSeconds;
    move.timing = ui::AnimationCurve::EaseInOut;
    move.startTime = platform::Clock::shared()->now();
    view()->addTransition(move, transitionKey);

    // Both branches check the limits themselves, because a swipe can ask for a turn that the
    // hidden arrow no longer offers.
    if (sender == Sender::Back) {
        if (m_selectedMonth > 1) {
            --m_selectedMonth;
            m_bgImageView->setImageNamed(pictureName(m_selectedMonth));
            reflashLabel();
        }
        // Only one arrow can need a change after a step back. From 2 to 1 the back arrow
        // disappears; from 12 to 11 the forward arrow returns. The forward branch mirrors this.
        if (m_selectedMonth == 1)
            m_backBtn->setAlpha(0);
        else
            m_forwardBtn->setAlpha(1);
    } else if (sender == Sender::Forward) {
        if (m_selectedMonth < CalendarPages::pageCount) {
            ++m_selectedMonth;
            m_bgImageView->setImageNamed(pictureName(m_selectedMonth));
            reflashLabel();
        }
        if (m_selectedMonth == CalendarPages::pageCount)
            m_forwardBtn->setAlpha(0);
        else
            m_backBtn->setAlpha(1);
    }
}

void CalendarViewController::touchBegan(const ui::Touch& touch)
{
    m_beginPoint = touch.location;
    // A touch belongs to the view it began on; only the picture's count as swipes.
    m_touchOnPicture = m_bgImageView && view()->hitTest(touch.location) == m_bgImageView;
}

void CalendarViewController::touchEnded(const ui::Touch& touch)
{
    if (!m_touchOnPicture)
        return;
    // Cleared so that each swipe needs its own touchBegan on the picture.
    m_touchOnPicture = false;
    // The start point decides, not the end point: a swipe begun at y 150 counts even if it
    // finishes lower down.
    if (m_beginPoint.y >= swipeTop)
        return;
    // A finger moving right goes back and one moving left goes forward. From x 200 to 140, dx is
    // -60 and the next page comes; exactly 50 either way does nothing.
    const double dx = touch.location.x - m_beginPoint.x;
    if (dx > swipeDistance)
        ButtonPressed(Sender::Back);
    else if (dx < -swipeDistance)
        ButtonPressed(Sender::Forward);
}
