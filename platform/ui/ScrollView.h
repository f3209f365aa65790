#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace ui {

// A view whose children lie on a content area larger than itself: the content offset is the
// point of the content at the view's top-left. A drag (also one that starts on a child
// control) or a wheel turn scrolls it within the content size. Clips its children.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(Rect frame = {});

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return m_offset; }
    // Kept between zero and the largest offset the content size allows.
    void setContentOffset(Point offset, bool animated = false);
    Point maximumContentOffset() const;
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool showsVerticalScrollIndicator() const { return m_vIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_vIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_hIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_hIndicator = shows; }
    // Vertical drags scroll even when the content is no taller than the view.
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool isDragging() const { return m_dragging; }

    // Runs after every change of the offset.
    std::function<void()> onScroll;

    Point contentOrigin() const override { return m_offset; }
    bool claimsDrag(Point windowStart, Point windowNow) const override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;
    bool wheel(double dx, double dy) override;
    void drawOverlay(platform::Canvas& canvas) const override;
    void layoutSubviews() override;

protected:
    explicit ScrollView(Rect frame);
    // Told after the offset changed (tables lay out their rows here).
    virtual void didScroll() {}
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;

    Point m_dragStart;
    Point m_dragStartOffset;
    bool m_dragging = false;

private:
    Size m_contentSize;
    Point m_offset;
    bool m_scrollEnabled = true;
    bool m_paging = false;
    bool m_vIndicator = true;
    bool m_hIndicator = true;
    bool m_alwaysBounceVertical = false;
};

}
