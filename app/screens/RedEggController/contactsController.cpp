/*
 * Lets the user build a list of recipients and hands their numbers to a delegate. The address book
 * answers into personPicked(), which asks the shared RecipientList to add the pick and reloads the
 * table only if it was taken. The list exists from construction, while the table is created in
 * loadView(), so picks can be judged before there is a view. Leaving and sending both end in a
 * delegate call; closing the screen is left to the receiver.
 */
#include "app/screens/RedEggController/contactsController.h"

#include "app/screens/kit/RecipientPickAlert.h"

#include "app/screens/tools/RecipientTable.h"

#include "platform/base/Log.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/Services.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

std::shared_ptr<contactsController> contactsController::create()
{
    auto picker = std::shared_ptr<contactsController>(new contactsController());
    picker->setTitle("联系人");
    auto back = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "btnBack_Settings.png");
    back->onTap = ui::weakAction(picker, &contactsController::finishSelectContacts);
    picker->navigationItem().setLeftView(back);
    auto add = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "bt_add.png");
    add->onTap = ui::weakAction(picker, &contactsController::addPerson);
    picker->navigationItem().setRightView(add);
    return picker;
}

void contactsController::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, 367 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    // The table gets the same list object that personPicked() adds to, so a reload is enough to
    // show a new person.
    m_table = RecipientTable::create({ 0, 0, 320, 320 }, m_selectedPerson, "mms_bg02.png");
    root->addSubview(m_table->tableView());
    auto self = std::static_pointer_cast<contactsController>(shared_from_this());
    auto send = ui::Button::createWithPicture({ 123, 330, 79, 28 }, "mms_send.png");
    send->onTap = ui::weakAction(self, &contactsController::clickSendMMSBut);
    root->addSubview(send);
}

void contactsController::finishSelectContacts()
{
    if (auto delegate = m_delegate.lock())
        delegate->contactsSelectFinished();
}

void contactsController::addPerson()
{
    // The address book may answer after this screen is gone; the weak reference then turns the
    // answer into nothing.
    std::weak_ptr<contactsController> weak = std::static_pointer_cast<contactsController>(shared_from_this());
    platform::Services::shared().peoplePicker()->present([weak](const platform::PeoplePicker::Pick& pick) {
        if (auto self = weak.lock())
            self->personPicked(pick.name, pick.phone);
    });
}

void contactsController::personPicked(const std::string& name, const std::string& phone)
{
    // The list itself decides whether a pick is taken. The three refusals return early and leave
    // the table as it is; any other result counts as added and falls through to the reload.
    switch (m_selectedPerson->add(name, phone)) {
    case RecipientList::AddResult::BadNumber:
        ui::Alert::create("提示", RecipientList::refusalText(phone), {}, "确定")->show();
        return;
    case RecipientList::AddResult::Full:
        // A full list is only logged: unlike the other two refusals, the user sees no alert.
        platform::Log::info("recipients: ten are listed, the pick is not added");
        return;
    case RecipientList::AddResult::AlreadyListed:
        // The alert describes the entry already in the list, not the new pick, so the same number
        // picked under another name shows the listed person. Without such an entry nothing is
        // shown.
        if (const auto* listed = m_selectedPerson->listedWithNumber(phone))
            ui::Alert::create("提示", RecipientPickAlert::alreadyListedMessage(*listed), {}, "确定")->show();
        return;
    default:
        break;
    }
    // Makes sure loadView() has created m_table before it is used.
    view();
    m_table->reload();
}

void contactsController::clickSendMMSBut()
{
    // Created at the first send and reused afterwards, so repeated sends don't stack spinners on
    // the view.
    if (!m_spinner) {
        m_spinner = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
        m_spinner->setCenter({ 160, 181 });
        view()->addSubview(m_spinner);
    }
    m_spinner->startAnimating();
    if (auto delegate = m_delegate.lock())
        delegate->contactsSelectFinishedAndSend(m_selectedPerson->numbers());
}
