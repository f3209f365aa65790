#include "platform/ui/Renderer.h"

#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"
#include "platform/base/Text.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NetworkActivity.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cairo.h>
#include <map>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

const Color focusColor = Color::rgb(0.26, 0.42, 0.95);

void keyCap(platform::Canvas& canvas, const Rect& r, const std::string& label, bool dark, bool pressed)
{
    canvas.fillRoundedRect(r.offsetBy(0, 1), 4, Color::rgb(0, 0, 0, 0.35));
    Color face = pressed ? Color::rgb(0.40, 0.43, 0.50) : dark ? Color::rgb(0.55, 0.58, 0.64) : Color::white(0.98);
    canvas.fillRoundedRect(r, 4, face);
    if (!label.empty()) {
        // One character (a letter, a digit, a mark) in the large size; words smaller.
        platform::TextSpec s { label, Font::systemFont(platform::text::length(label) > 1 ? 13 : 18) };
        s.width = r.width;
        s.alignment = TextAlignment::Center;
        canvas.drawText(s, r, dark || pressed ? Color::white() : Color::black(), true);
    }
}

}

Renderer::Renderer(double scale)
    : m_scale(scale > 0 ? scale : 2)
{
}

Renderer::~Renderer() = default;

namespace {

// The time animations are played at: none on a virtual clock, where a frame always shows the
// model as it is (a screenshot right after a change must show the change).
double animationTime()
{
    auto clock = platform::Clock::shared();
    return clock->isVirtual() ? -1 : clock->now();
}

// What drawing one frame needs to play transitions: the time, the frame before this one and
// the pictures of views taken from it when their transition began.
struct FramePass {
    double now = -1;
    const platform::Image* previous = nullptr;
    double previousTime = -1;
    std::map<std::pair<const View*, double>, Renderer::Snapshot>* snapshots = nullptr;
};

thread_local FramePass t_pass;

// The transition of `view` playing now, if any.
const Transition* activeTransition(const View& view, double now)
{
    if (now < 0 || view.transitions().empty())
        return nullptr;
    for (const auto& [key, t] : view.transitions())
        if (t.duration > 0 && now >= t.startTime && now < t.startTime + t.duration)
            return &t;
    return nullptr;
}

// The unit vector a transition's motion runs along (away from the side it starts from).
Point motion(TransitionSubtype s)
{
    switch (s) {
    case TransitionSubtype::FromLeft: return { 1, 0 };
    case TransitionSubtype::FromTop: return { 0, 1 };
    case TransitionSubtype::FromBottom: return { 0, -1 };
    case TransitionSubtype::FromRight:
    case TransitionSubtype::None: break;
    }
    return { -1, 0 };
}

// The view's picture in the frame before the transition began, taken once per transition.
std::shared_ptr<platform::Image> snapshotFor(platform::Canvas& canvas, const View& view, const Transition& t, Size size)
{
    if (!t_pass.snapshots)
        return nullptr;
    auto key = std::make_pair(&view, t.startTime);
    auto it = t_pass.snapshots->find(key);
    if (it != t_pass.snapshots->end())
        return it->second.image;
    std::shared_ptr<platform::Image> image;
    // Only a frame drawn before the change shows what the view looked like.
    if (t_pass.previous && t_pass.previousTime >= 0 && t_pass.previousTime <= t.startTime) {
        double x0 = 0, y0 = 0, x1 = size.width, y1 = size.height;
        cairo_user_to_device(canvas.context(), &x0, &y0);
        cairo_user_to_device(canvas.context(), &x1, &y1);
        int px = static_cast<int>(std::lround(std::min(x0, x1))), py = static_cast<int>(std::lround(std::min(y0, y1)));
        int pw = static_cast<int>(std::lround(std::abs(x1 - x0))), ph = static_cast<int>(std::lround(std::abs(y1 - y0)));
        image = t_pass.previous->cropped(px, py, pw, ph);
    }
    (*t_pass.snapshots)[key] = { image, t.startTime + t.duration };
    return image;
}

// Whether a transition on `view` or below it has not yet had its picture taken and has not
// ended: the frame before must then be kept for it (a superset of what snapshotFor takes).
bool awaitsSnapshot(const View& view, double now, const std::map<std::pair<const View*, double>, Renderer::Snapshot>& taken)
{
    for (const auto& [key, t] : view.transitions())
        if (t.duration > 0 && now < t.startTime + t.duration && !taken.contains({ &view, t.startTime }))
            return true;
    for (const auto& child : view.subviews())
        if (awaitsSnapshot(*child, now, taken))
            return true;
    return false;
}

// The view's frame and alpha in the frame being drawn; false while it is hidden or a
// transition plays on it.
bool standsStill(const View& view, Rect& frame, double& alpha)
{
    frame = view.frame();
    alpha = view.alpha();
    if (t_pass.now >= 0 && !Animator::shared().empty())
        Animator::shared().presentation(view, t_pass.now, frame, alpha);
    return !view.isHidden() && !activeTransition(view, t_pass.now);
}

// Whether `view` stands still, whole and opaque, over every point of `area` (in its
// superview's coordinates), so that nothing drawn before it can show.
bool hidesEverythingUnder(const View& view, const Rect& area)
{
    Rect f;
    double alpha = 0;
    return standsStill(view, f, alpha) && alpha >= 1 && view.backgroundColor().alpha >= 1 && view.cornerRadius() <= 0
        && f.x <= area.x && f.y <= area.y && f.maxX() >= area.maxX() && f.maxY() >= area.maxY();
}

// The front-most presented screen that hides all of the window but the status bar, or none.
// What lies under it (the root screen and the screens presented before it) is not drawn: the
// shell built under the welcome screen costs nothing to draw, nor its pictures to decode,
// until the user sees it.
const View* screenHidingWhatIsBelow(const Window& window)
{
    const View& layer = *window.modalLayer();
    Rect f;
    double alpha = 0;
    if (!standsStill(layer, f, alpha) || alpha < 1 || f.x != 0 || f.y != 0)
        return nullptr;
    const double top = window.isStatusBarHidden() ? 0 : Window::statusBarHeight;
    const Rect belowStatusBar { 0, top, Window::width, Window::height - top };
    const auto& screens = layer.subviews();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (hidesEverythingUnder(**it, belowStatusBar))
            return it->get();
    return nullptr;
}

}

void Renderer::drawTree(platform::Canvas& canvas, const View& view)
{
    VELNOR_ASSERT_MAIN_THREAD(&view);
    Rect f = view.frame();
    double alpha = view.alpha();
    double now = t_pass.now;
    if (now >= 0 && !Animator::shared().empty())
        Animator::shared().presentation(view, now, f, alpha);
    if (view.isHidden() || alpha < 0.01)
        return;
    canvas.save();
    canvas.translate(f.x, f.y);

    // A transition shows the old picture of the view and the new content moving over, past or
    // out from under it.
    const Transition* t = activeTransition(view, now);
    std::shared_ptr<platform::Image> old;
    double p = 1;
    Point dir;
    if (t) {
        old = snapshotFor(canvas, view, *t, f.size());
        p = Animator::ease(t->timing, (now - t->startTime) / t->duration);
        dir = motion(t->subtype);
        canvas.clip({ 0, 0, f.width, f.height });
    }
    Point oldOffset, newOffset;
    if (t && (t->type == TransitionType::MoveIn || t->type == TransitionType::Push))
        newOffset = { -dir.x * f.width * (1 - p), -dir.y * f.height * (1 - p) };
    if (t && (t->type == TransitionType::Push || t->type == TransitionType::Reveal))
        oldOffset = { dir.x * f.width * p, dir.y * f.height * p };
    bool oldOnTop = t && (t->type == TransitionType::Reveal || t->type == TransitionType::Fade);
    if (old && !oldOnTop)
        canvas.drawImage(*old, { oldOffset.x, oldOffset.y, f.width, f.height });
    canvas.save();
    canvas.translate(newOffset.x, newOffset.y);

    bool layer = alpha < 0.999;
    if (layer)
        canvas.beginLayer();
    if (view.clipsToBounds()) {
        if (view.cornerRadius() > 0)
            canvas.clipRounded({ 0, 0, f.width, f.height }, view.cornerRadius());
        else
            canvas.clip({ 0, 0, f.width, f.height });
    }
    view.draw(canvas);
    if (!view.subviews().empty()) {
        Point o = view.contentOrigin();
        canvas.translate(-o.x, -o.y);
        for (const auto& child : view.subviews())
            drawTree(canvas, *child);
        canvas.translate(o.x, o.y);
    }
    view.drawOverlay(canvas);
    if (layer)
        canvas.endLayer(alpha);
    canvas.restore();
    if (old && oldOnTop)
        canvas.drawImage(*old, { oldOffset.x, oldOffset.y, f.width, f.height }, t->type == TransitionType::Fade ? 1 - p : 1);
    canvas.restore();
}

std::shared_ptr<platform::Image> Renderer::render(const Window& window)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    int pw = static_cast<int>(std::lround(Window::width * m_scale));
    int ph = static_cast<int>(std::lround(Window::height * m_scale));
    // Two images take turns, so the frame before this one is still there for transitions.
    m_current = 1 - m_current;
    auto& target = m_frames[static_cast<std::size_t>(m_current)];
    if (!target || target->pixelWidth() != pw || target->pixelHeight() != ph)
        target = platform::Image::create(pw, ph, m_scale);
    const auto& previous = m_frames[static_cast<std::size_t>(1 - m_current)];
    drawPass(window, *target, previous && previous->pixelWidth() == pw ? previous.get() : nullptr);
    return target;
}

void Renderer::render(const Window& window, platform::Image& target, bool holdsLastFrame)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // The target is drawn over, so the picture a transition starts from is copied first.
    std::shared_ptr<platform::Image> previous;
    const double now = animationTime();
    if (holdsLastFrame && now >= 0 && awaitsSnapshot(*window.view(), now, m_snapshots))
        previous = target.cropped(0, 0, target.pixelWidth(), target.pixelHeight());
    drawPass(window, target, previous.get());
}

void Renderer::drawPass(const Window& window, platform::Image& target, const platform::Image* previous)
{
    m_cache.beginFrame();
    double now = animationTime();
    t_pass = { now, previous, m_previousTime, &m_snapshots };
    if (now >= 0)
        Animator::shared().prune(now);
    for (auto it = m_snapshots.begin(); it != m_snapshots.end();)
        it = (now < 0 || now >= it->second.end) ? m_snapshots.erase(it) : std::next(it);
    {
        platform::Canvas canvas(target, &m_cache);
        drawFrame(canvas, window);
    }
    m_cache.endFrame();
    t_pass = {};
    m_previousTime = now;
}

void Renderer::drawFrame(platform::Canvas& canvas, const Window& window)
{
    canvas.clearAll(Color::black());
    const auto& top = window.view();
    top->draw(canvas);
    if (auto alert = window.visibleAlert())
        alert->layoutPanel(window.size());
    // Everything but the alert layer, then the focus ring and the keyboard over it, then alerts.
    const View* cover = screenHidingWhatIsBelow(window);
    bool pastModalLayer = false;
    for (const auto& child : top->subviews()) {
        if (child == window.alertLayer())
            continue;
        if (child == window.modalLayer()) {
            pastModalLayer = true;
            if (cover) {
                // The layer stands still at the window's origin and draws nothing itself.
                bool reached = false;
                for (const auto& screen : child->subviews()) {
                    reached = reached || screen.get() == cover;
                    if (reached)
                        drawTree(canvas, *screen);
                }
                continue;
            }
        }
        if (!cover || pastModalLayer)
            drawTree(canvas, *child);
    }
    drawFocusRing(canvas, window);
    drawKeyboard(canvas, window);
    drawTree(canvas, *window.alertLayer());
    if (!window.isStatusBarHidden())
        drawStatusBar(canvas, window);
}

std::shared_ptr<platform::Image> Renderer::renderView(const View& view)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    Rect f = view.frame();
    int pw = std::max(1, static_cast<int>(std::ceil(f.width * m_scale)));
    int ph = std::max(1, static_cast<int>(std::ceil(f.height * m_scale)));
    auto image = platform::Image::create(pw, ph, m_scale);
    if (!image)
        return nullptr;
    m_cache.beginFrame();
    t_pass = {};
    {
        platform::Canvas canvas(*image, &m_cache);
        canvas.translate(-f.x, -f.y);
        drawTree(canvas, view);
    }
    m_cache.endFrame();
    return image;
}

void Renderer::drawStatusBar(platform::Canvas& canvas, const Window& window)
{
    Rect bar { 0, 0, Window::width, Window::statusBarHeight };
    canvas.fillGradient(bar, Color::rgb(0.16, 0.16, 0.18), Color::rgb(0.05, 0.05, 0.06));
    platform::LocalTime t = platform::Clock::shared()->localNow();
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", t.hour, t.minute);
    platform::TextSpec time { clock, Font::boldSystemFont(13) };
    time.width = bar.width;
    time.alignment = TextAlignment::Center;
    canvas.drawText(time, bar, Color::white(), true);
    platform::TextSpec carrier { "Velnor", Font::systemFont(12) };
    canvas.drawText(carrier, { 6, 0, 80, bar.height }, Color::white(), true);
    if (NetworkActivity::isIndicatorVisible())
        drawSpinner(canvas, { 60, bar.height / 2 }, 6.5, Color::white(), true);
    // Battery: outline, nub and a fill for the level.
    double level = std::clamp(window.batteryLevel(), 0.0, 1.0);
    Rect body { Window::width - 33, 5, 24, 11 };
    canvas.strokeRoundedRect(body, 2, Color::white(), 1);
    canvas.fillRect({ body.maxX(), 8, 2, 5 }, Color::white());
    Color fill = level < 0.2 ? Color::rgb(0.9, 0.2, 0.2) : Color::white();
    canvas.fillRect({ body.x + 2, body.y + 2, (body.width - 4) * level, body.height - 4 }, fill);
    char pct[8];
    std::snprintf(pct, sizeof pct, "%d%%", static_cast<int>(std::lround(level * 100)));
    platform::TextSpec percent { pct, Font::systemFont(11) };
    percent.width = 40;
    percent.alignment = TextAlignment::Right;
    canvas.drawText(percent, { body.x - 44, 0, 40, bar.height }, Color::white(), true);
}

void Renderer::drawKeyboard(platform::Canvas& canvas, const Window& window)
{
    auto input = window.focusedInput();
    Rect k = window.keyboardRect();
    if (!input || k.isEmpty())
        return;
    canvas.fillGradient(k, Color::rgb(0.80, 0.82, 0.86), Color::rgb(0.66, 0.69, 0.74));
    canvas.drawLine({ k.x, k.y + 0.5 }, { k.maxX(), k.y + 0.5 }, Color::rgb(0.4, 0.4, 0.45));
    const auto& pressed = window.keyboard().pressedLabel();
    for (const Keyboard::Key& key : window.keyboard().keys(*input, k))
        keyCap(canvas, key.frame, key.label, key.function, pressed && *pressed == key.label);
}

void Renderer::drawFocusRing(platform::Canvas& canvas, const Window& window)
{
    auto input = window.focusedInput();
    if (!input)
        return;
    Rect r = input->frameInWindow().insetBy(-3, -3);
    canvas.strokeRoundedRect(r, 5, focusColor.withAlpha(0.9), 2.5);
    canvas.strokeRoundedRect(r.insetBy(-2, -2), 7, focusColor.withAlpha(0.3), 2);
}

}
