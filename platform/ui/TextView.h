#pragma once

#include "platform/ui/TextInput.h"

namespace ui {

// A multi-line text input (or read-only text when not editable). Return inserts a line
// break through the change delegate. Long text scrolls by drag and wheel.
class TextView : public TextInput {
public:
    static std::shared_ptr<TextView> create(Rect frame = {});

    // Added to the built-in 8-point padding (negative values pull the text outwards).
    EdgeInsets contentInset() const { return m_inset; }
    void setContentInset(const EdgeInsets& inset) { m_inset = inset; }
    bool showsVerticalScrollIndicator() const { return m_indicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_indicator = shows; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    double scrollOffset() const { return m_offset; }
    void setScrollOffset(double offset);
    // Height of the laid-out text (without the inset).
    double contentHeight() const;

    bool pressReturn() override;
    bool claimsDrag(Point windowStart, Point windowNow) const override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    bool wheel(double dx, double dy) override;
    void draw(platform::Canvas& canvas) const override;

protected:
    explicit TextView(Rect frame);

private:
    EdgeInsets m_inset;
    bool m_indicator = true;
    bool m_scrollEnabled = true;
    double m_offset = 0;
    double m_dragStartOffset = 0;
    Point m_dragStart;
    bool m_dragging = false;
};

}
