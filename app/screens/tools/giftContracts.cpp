#include "app/screens/tools/giftContracts.h"

#include "app/screens/tools/RecipientTable.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

std::shared_ptr<giftContracts> giftContracts::create(std::shared_ptr<RecipientList> contracts, std::weak_ptr<giftContractsDelegate> delegate)
{
    auto overlay = std::shared_ptr<giftContracts>(new giftContracts(std::move(contracts), std::move(delegate)));
    overlay->setBackgroundColor(ui::Color::white());
    overlay->m_table = RecipientTable::create({ 0, 0, 320, 300 }, overlay->m_contracts, "mms_bg02.png");
    std::weak_ptr<giftContracts> weak = overlay;
    overlay->m_table->onDelete = [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->userDeletesomecontracts(*self->m_contracts);
    };
    overlay->addSubview(overlay->m_table->tableView());
    auto send = ui::Button::createWithPicture({ 123, 330, 79, 28 }, "mms_send.png");
    send->onTap = ui::weakAction(overlay, &giftContracts::sendGiftSMS);
    overlay->addSubview(send);
    return overlay;
}

giftContracts::giftContracts(std::shared_ptr<RecipientList> contracts, std::weak_ptr<giftContractsDelegate> delegate)
    : ui::View({ 0, 0, 320, 367 })
    , m_contracts(std::move(contracts))
    , m_delegate(std::move(delegate))
{
}

void giftContracts::reloadContractsTable()
{
    m_table->reload();
}

void giftContracts::sendGiftSMS()
{
    auto self = shared_from_this();
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (auto w = window())
        w->setUserInteractionEnabled(false);
    if (!m_spinner) {
        m_spinner = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
        m_spinner->setCenter({ 160, 181 });
        addSubview(m_spinner);
    }
    m_spinner->startAnimating();
    // The send blocks the main thread for up to the time-out: draw the spinner first.
    if (auto w = window())
        w->displayNow();
    delegate->userWillsendgiftwishlist();
}

void giftContracts::stopSpinner()
{
    if (m_spinner)
        m_spinner->stopAnimating();
}

void giftContracts::dismissSelf()
{
    auto self = shared_from_this();
    removeFromSuperview();
    if (auto delegate = m_delegate.lock())
        delegate->giftContractsViewDissmiss();
}
