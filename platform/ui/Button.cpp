/*
 * Keeps a picture, a background and a title with its colour for each control state, and draws
 * whatever the current state selects. The current... getters and draw() go through lookup(), so a
 * change of state shows at the next draw without copying anything. Touches drive the highlight:
 * touchBegan starts tracking, touchMoved updates the highlight as the finger wanders, and
 * touchEnded or touchCancelled stops it. A touch that ends close enough goes on to sendTap(),
 * which runs the handler if the button is enabled.
 */
#include "platform/ui/Button.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

// A finger may wander this far outside the button and still tap it.
constexpr double tapSlop = 20;

}

std::shared_ptr<Button> Button::create(Rect frame, ButtonType type)
{
    return std::shared_ptr<Button>(new Button(frame, type));
}

std::shared_ptr<Button> Button::createWithPicture(Rect frame, const std::string& pictureName)
{
    auto b = create(frame);
    b->setImageNamed(pictureName);
    return b;
}

Button::Button(Rect frame, ButtonType type)
    : Control(frame)
    , m_type(type)
{
    if (type == ButtonType::RoundedRect)
        m_titleColors[ControlState::Normal] = Color::rgb(0.196, 0.310, 0.522);
    else
        m_titleColors[ControlState::Normal] = Color::white();
}

// Tries the exact state, then Normal, then gives null. With only a Normal title set, a disabled
// button still finds that title. An entry that holds a null picture counts as found and stops the
// fallback. The result points into the map, so use it before the map changes.
template<class M>
auto Button::lookup(const M& map, ControlState state) -> const typename M::mapped_type*
{
    if (auto it = map.find(state); it != map.end())
        return &it->second;
    if (auto it = map.find(ControlState::Normal); it != map.end())
        return &it->second;
    return nullptr;
}

// An empty name stores an entry without a picture, so this state shows none instead of falling
// back to Normal. To get the fallback back, call setImage() with a null image and no name, which
// erases the entry.
void Button::setImageNamed(const std::string& name, ControlState state)
{
    m_images[state] = { name.empty() ? nullptr : platform::ImageLibrary::named(name), name };
}

void Button::setImage(std::shared_ptr<platform::Image> image, ControlState state, std::string name)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!image && name.empty())
        m_images.erase(state);
    else
        m_images[state] = { std::move(image), std::move(name) };
}

void Button::setBackgroundImageNamed(const std::string& name, ControlState state)
{
    m_backgrounds[state] = { name.empty() ? nullptr : platform::ImageLibrary::named(name), name };
}

void Button::setBackgroundImage(std::shared_ptr<platform::Image> image, ControlState state, std::string name)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!image && name.empty())
        m_backgrounds.erase(state);
    else
        m_backgrounds[state] = { std::move(image), std::move(name) };
}

void Button::setTitle(const std::string& title, ControlState state)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_titles[state] = title;
}

void Button::setTitleColor(const Color& color, ControlState state)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_titleColors[state] = color;
}

std::shared_ptr<platform::Image> Button::currentImage() const
{
    auto* p = lookup(m_images, state());
    return p ? p->image : nullptr;
}

std::shared_ptr<platform::Image> Button::currentBackgroundImage() const
{
    auto* p = lookup(m_backgrounds, state());
    return p ? p->image : nullptr;
}

std::string Button::currentTitle() const
{
    auto* t = lookup(m_titles, state());
    return t ? *t : std::string();
}

// Reads exactly the state asked for, with no fallback to Normal, unlike currentTitle().
std::string Button::title(ControlState s) const
{
    auto it = m_titles.find(s);
    return it == m_titles.end() ? std::string() : it->second;
}

std::string Button::pictureName(ControlState s) const
{
    auto it = m_images.find(s);
    return it == m_images.end() ? std::string() : it->second.name;
}

std::string Button::currentPictureName() const
{
    auto* p = lookup(m_images, state());
    return p ? p->name : std::string();
}

// The constructor stores a Normal colour and setTitleColor() only adds or replaces, so lookup()
// finds one and the white is just a guard.
Color Button::currentTitleColor() const
{
    auto* c = lookup(m_titleColors, state());
    return c ? *c : Color::white();
}

// The front picture's name wins over the background's. A front picture set without a name is
// passed over here, though it is still drawn.
std::string Button::displayedPicture() const
{
    std::string name = currentPictureName();
    if (!name.empty())
        return name;
    auto* p = lookup(m_backgrounds, state());
    return p ? p->name : std::string();
}

void Button::sendTap()
{
    if (!isEnabled())
        return;
    // The handler may drop the last other reference to this button.
    auto self = shared_from_this();
    // Runs a copy, so the handler may replace or clear onTap while it is running.
    if (auto tap = onTap)
        tap();
}

void Button::touchBegan(const Touch&)
{
    m_tracking = true;
    setHighlighted(true);
    if (auto down = onTouchDown)
        down();
}

// The slop widens the area on all four sides, so a button 100 by 40 reacts over 140 by 80. Leaving
// that area only drops the highlight; tracking goes on, and coming back lights the button again.
void Button::touchMoved(const Touch& touch)
{
    if (m_tracking)
        setHighlighted(bounds().insetBy(-tapSlop, -tapSlop).contains(touch.location));
}

void Button::touchEnded(const Touch& touch)
{
    if (!m_tracking)
        return;
    // Tracking and highlight are cleared before the tap, so the handler sees a released button.
    // Touch no members after sendTap(), because the handler may have let go of the button.
    m_tracking = false;
    setHighlighted(false);
    if (bounds().insetBy(-tapSlop, -tapSlop).contains(touch.location))
        sendTap();
}

void Button::touchCancelled()
{
    m_tracking = false;
    setHighlighted(false);
}

void Button::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    Rect r { 0, 0, frame().width, frame().height };
    // A background picture replaces the drawn rounded box altogether.
    if (m_type == ButtonType::RoundedRect && !currentBackgroundImage()) {
        canvas.fillRoundedRect(r, 8, isHighlighted() ? Color::rgb(0.2, 0.4, 0.9) : Color::white());
        canvas.strokeRoundedRect(r, 8, Color::rgb(0.6, 0.6, 0.65), 1);
    }
    if (auto bg = currentBackgroundImage())
        canvas.drawImageUpright(*bg, r, isEnabled() ? 1 : 0.5);
    if (auto img = currentImage())
        drawImageInRect(canvas, *img, r, m_imageMode, isEnabled() ? 1 : 0.5);
    std::string title = currentTitle();
    if (!title.empty()) {
        platform::TextSpec s;
        s.text = title;
        s.font = m_titleFont;
        Rect box = r.inset(m_titleInsets);
        s.width = box.width;
        s.alignment = m_titleAlignment;
        s.lineBreak = LineBreak::TruncateMiddle;
        // The pressed rounded box is blue, so its title turns white whatever colours were set.
        Color c = isHighlighted() && m_type == ButtonType::RoundedRect ? Color::white() : currentTitleColor();
        canvas.drawText(s, box, c, true);
    }
    // Pressed pictures without a highlighted form darken a little, so a tap shows.
    if (isHighlighted() && m_images.find(ControlState::Highlighted) == m_images.end() && (currentImage() || currentBackgroundImage()))
        canvas.fillRect(r, Color::rgb(0, 0, 0, 0.2));
}

}
