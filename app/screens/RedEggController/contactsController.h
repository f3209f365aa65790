#pragma once

#include "app/screens/RedEggController/contactsControllerDelegate.h"
#include "app/model/tools/RecipientList.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class RecipientTable;

namespace ui {
class ActivityIndicator;
}

// The recipient picker "联系人": the picked people, one row each (at most ten, the same
// contact once), added from the address book and removed by a swipe. Send hands the numbers
// on; Back closes without sending. A number too short to be dialled is refused at the pick
// with an alert, so it never reaches the message.
class contactsController : public ui::ViewController {
public:
    static std::shared_ptr<contactsController> create();

    void setDelegate(std::weak_ptr<contactsControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<RecipientList>& selectedPerson() const { return m_selectedPerson; }
    const std::shared_ptr<ui::ActivityIndicator>& spinner() const { return m_spinner; }

    void finishSelectContacts();
    void addPerson();
    void clickSendMMSBut();
    // An answer of the address-book picker.
    void personPicked(const std::string& name, const std::string& phone);

    void loadView() override;
    std::string className() const override { return "contactsController"; }

private:
    contactsController() = default;

    std::weak_ptr<contactsControllerDelegate> m_delegate;
    std::shared_ptr<RecipientList> m_selectedPerson = std::make_shared<RecipientList>(RecipientList::NumberRule::PlusAndDigits);
    std::shared_ptr<RecipientTable> m_table;
    std::shared_ptr<ui::ActivityIndicator> m_spinner;
};
