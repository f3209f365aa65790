#pragma once

#include "app/screens/tools/giftDescriptionDelegate.h"

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class TextView;
}

// The description editor of a fixed gift, laid over the wish list: a note card with one text
// view of at most 20 characters, which takes no "|" (it separates the stored descriptions).
class giftDescription : public ui::View {
public:
    static constexpr int textViewTag = 300;

    static std::shared_ptr<giftDescription> create(int myTag, std::weak_ptr<giftDescriptionDelegate> delegate);

    int myTag() const { return m_myTag; }
    void resetDescription(const std::string& text);
    std::string text() const;
    const std::shared_ptr<ui::TextView>& textView() const { return m_textView; }
    // Done: hands the text to the delegate, then leaves the screen.
    void dismissSelf();

private:
    giftDescription(int myTag, std::weak_ptr<giftDescriptionDelegate> delegate);

    int m_myTag;
    std::weak_ptr<giftDescriptionDelegate> m_delegate;
    std::shared_ptr<ui::TextView> m_textView;
};
