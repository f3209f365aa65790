#pragma once

#include "app/screens/tools/giftMsgViewDelegate.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class TextView;
}

// The message editor, laid over the wish list: the message to the recipients, at most 25
// characters ("最多25个字" on its card).
class giftMsgView : public ui::View {
public:
    static constexpr int textViewTag = 302;

    static std::shared_ptr<giftMsgView> create(std::weak_ptr<giftMsgViewDelegate> delegate);

    void resetMsg(const std::string& text);
    std::string text() const;
    const std::shared_ptr<ui::TextView>& textView() const { return m_textView; }
    // Next: hands the message to the delegate, then leaves the screen.
    void giftMsgViewDissapear();

private:
    explicit giftMsgView(std::weak_ptr<giftMsgViewDelegate> delegate);

    std::weak_ptr<giftMsgViewDelegate> m_delegate;
    std::shared_ptr<ui::TextView> m_textView;
};
