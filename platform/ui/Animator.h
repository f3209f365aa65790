#pragma once

#include "platform/ui/Animation.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace ui {

class View;

// What the renderer needs to play view animations: for each view whose frame or alpha an
// animation block changed, where it came from and when. The model already holds the end
// state; this only says what to draw in between. Main thread only.
class Animator {
public:
    static Animator& shared();

    // Records a change of `view` from (fromFrame, fromAlpha) to its current frame and alpha.
    void track(const std::shared_ptr<View>& view, Rect fromFrame, double fromAlpha, double start, double duration, AnimationCurve curve);
    // The frame and alpha to draw at `now`; false when the view is not animating.
    bool presentation(const View& view, double now, Rect& frame, double& alpha) const;
    bool isAnimating(double now) const;
    // When the last animation still playing at `now` ends; `now` when none plays.
    double endOfAnimations(double now) const;
    // Drops finished animations and those of views that are gone.
    void prune(double now);
    void clear() { m_tracks.clear(); }
    bool empty() const { return m_tracks.empty(); }

    // 0..1 through an animation of the curve at linear progress t.
    static double ease(AnimationCurve curve, double t);

private:
    struct Track {
        std::weak_ptr<View> view;
        Rect from;
        Rect to;
        double fromAlpha = 1;
        double toAlpha = 1;
        double start = 0;
        double duration = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
    };
    std::unordered_map<const View*, Track> m_tracks;
};

}
