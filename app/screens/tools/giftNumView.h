#pragma once

#include "app/screens/tools/giftNumViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class TextField;
}

// The quantity editor, laid over the wish list on a dark veil: one centred field on the number
// pad that takes at most two digits (quantities 0 to 99), empty when it opens.
class giftNumView : public ui::View {
public:
    static constexpr int fieldTag = 301;

    static std::shared_ptr<giftNumView> create(int myTag, std::weak_ptr<giftNumViewDelegate> delegate);

    int myTag() const { return m_myTag; }
    const std::shared_ptr<ui::TextField>& field() const { return m_field; }
    // Focuses the field; call once the overlay is on screen.
    void beginEditing();
    // Done: hands the quantity to the delegate, then leaves the screen.
    void giftNumViewDismiss();

private:
    giftNumView(int myTag, std::weak_ptr<giftNumViewDelegate> delegate);

    int m_myTag;
    std::weak_ptr<giftNumViewDelegate> m_delegate;
    std::shared_ptr<ui::TextField> m_field;
};
