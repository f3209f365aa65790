#pragma once

#include "platform/ui/View.h"

namespace ui {

// Twelve spokes around `centre`, the bright one moving once every twelfth of a second while
// `spinning` (activity indicators and the status bar's network-activity indicator).
void drawSpinner(platform::Canvas& canvas, Point centre, double radius, const Color& color, bool spinning);

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinning wheel. Hidden while stopped unless told otherwise; takes no touches.
class ActivityIndicator : public View {
public:
    static std::shared_ptr<ActivityIndicator> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return m_style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void draw(platform::Canvas& canvas) const override;

protected:
    explicit ActivityIndicator(ActivityIndicatorStyle style);

private:
    ActivityIndicatorStyle m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

}
