#pragma once

#include "app/screens/tools/giftContractsDelegate.h"

#include "platform/ui/View.h"

#include <memory>

class RecipientList;
class RecipientTable;

namespace ui {
class ActivityIndicator;
}

// The recipients of the wish list, laid over it: one row per picked person (swipe to remove)
// and the Send button. The list is the wish list's own; reload the table after changing it.
class giftContracts : public ui::View {
public:
    static std::shared_ptr<giftContracts> create(std::shared_ptr<RecipientList> contracts, std::weak_ptr<giftContractsDelegate> delegate);

    void reloadContractsTable();
    const std::shared_ptr<RecipientTable>& table() const { return m_table; }
    const std::shared_ptr<ui::ActivityIndicator>& spinner() const { return m_spinner; }
    // Send: the window takes no touches until the send has ended (the delegate switches them
    // back on), a spinner turns, and the delegate sends.
    void sendGiftSMS();
    void stopSpinner();
    // Back: leaves the screen and tells the delegate.
    void dismissSelf();

private:
    giftContracts(std::shared_ptr<RecipientList> contracts, std::weak_ptr<giftContractsDelegate> delegate);

    std::shared_ptr<RecipientList> m_contracts;
    std::weak_ptr<giftContractsDelegate> m_delegate;
    std::shared_ptr<RecipientTable> m_table;
    std::shared_ptr<ui::ActivityIndicator> m_spinner;
};
