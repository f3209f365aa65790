#include "platform/ui/Animator.h"

#include "platform/base/MainThread.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

Animator& Animator::shared()
{
    static Animator a;
    return a;
}

void Animator::track(const std::shared_ptr<View>& view, Rect fromFrame, double fromAlpha, double start, double duration, AnimationCurve curve)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!view || duration <= 0)
        return;
    Track t;
    t.view = view;
    t.to = view->frame();
    t.toAlpha = view->alpha();
    t.start = start;
    t.duration = duration;
    t.curve = curve;
    // An animation that interrupts another starts from where that one is now.
    Rect shown = fromFrame;
    double shownAlpha = fromAlpha;
    if (presentation(*view, start, shown, shownAlpha)) {
        fromFrame = shown;
        fromAlpha = shownAlpha;
    }
    t.from = fromFrame;
    t.fromAlpha = fromAlpha;
    m_tracks[view.get()] = t;
}

double Animator::ease(AnimationCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

bool Animator::presentation(const View& view, double now, Rect& frame, double& alpha) const
{
    auto it = m_tracks.find(&view);
    if (it == m_tracks.end())
        return false;
    const Track& t = it->second;
    // The key is just an address, which a new view may get after the old one dies; the weak
    // pointer tells them apart.
    auto live = t.view.lock();
    // The model moved on by other means since: nothing to play.
    if (live.get() != &view || !(view.frame() == t.to) || view.alpha() != t.toAlpha)
        return false;
    if (now >= t.start + t.duration)
        return false;
    // With EaseInOut, start 10 and duration 2, now = 10.5 gives t = 0.25 and p = 0.15625, so x
    // going from 0 to 100 is drawn at 15.625.
    double p = now <= t.start ? 0 : ease(t.curve, (now - t.start) / t.duration);
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    frame = { mix(t.from.x, t.to.x), mix(t.from.y, t.to.y), mix(t.from.width, t.to.width), mix(t.from.height, t.to.height) };
    alpha = mix(t.fromAlpha, t.toAlpha);
    return true;
}

bool Animator::isAnimating(double now) const
{
    for (const auto& [key, t] : m_tracks)
        if (!t.view.expired() && now < t.start + t.duration)
            return true;
    return false;
}

double Animator::endOfAnimations(double now) const
{
    double end = now;
    for (const auto& [key, t] : m_tracks)
        if (!t.view.expired() && t.start + t.duration > end)
            end = t.start + t.duration;
    return end;
}

void Animator::prune(double now)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    for (auto it = m_tracks.begin(); it != m_tracks.end();) {
        if (it->second.view.expired() || now >= it->second.start + it->second.duration)
            it = m_tracks.erase(it);
        else
            ++it;
    }
}

}
