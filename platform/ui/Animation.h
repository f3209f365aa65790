#pragma once

#include <string>

namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// A layer transition recorded on a view ("move-in from the right over 0.5 s"). The model
// changes at once; the renderer may play the transition.
enum class TransitionType { Fade, MoveIn, Push, Reveal };
enum class TransitionSubtype { None, FromLeft, FromRight, FromTop, FromBottom };

struct Transition {
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::None;
    double duration = 0.25;
    AnimationCurve timing = AnimationCurve::EaseInOut;
    // Seconds on the process clock when it was added (the renderer plays it from there).
    double startTime = 0;
};

}
