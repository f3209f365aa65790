#include "app/screens/tools/WishList.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/server/Quovis.h"
#include "app/screens/kit/QuovisNAV.h"
#include "app/screens/kit/RecipientPickAlert.h"
#include "app/screens/tools/giftContracts.h"
#include "app/screens/tools/giftDescription.h"
#include "app/screens/tools/giftMsgView.h"
#include "app/screens/tools/giftNumView.h"
#include "app/screens/tools/WishListUploadAlert.h"

#include "platform/base/Log.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr double contentHeight = 703;
constexpr std::array<double, GiftWishList::fixedCount> writeButtonY { 28, 70, 113, 157, 198 };
constexpr std::array<double, GiftWishList::fixedCount> selectButtonY { 24, 65, 108, 150, 190 };
constexpr std::array<double, GiftWishList::slotCount> quantityY { 23, 65, 108, 152, 191, 251, 293, 336, 377, 417, 458, 499, 540, 581, 622 };
constexpr std::array<double, GiftWishList::customCount> customRowY { 243, 284, 324, 366, 407, 448, 489, 530, 570, 613 };
// Where the scrolling area stands while custom name k is edited, so the field clears the keyboard.
constexpr std::array<double, GiftWishList::customCount> customEditOffset { 247, 288, 335, 380, 420, 463, 506, 550, 555, 565 };

constexpr const char* wantedPicture = "egg_r.png";
constexpr const char* notWantedPicture = "egg_w.png";
constexpr const char* describedPicture = "gift_4.png";
constexpr const char* undescribedPicture = "gift_5.png";

void showAlert(const std::string& message)
{
    ui::Alert::create("提示", message, {}, "确定")->show();
}

std::shared_ptr<ui::Button> barButton(const std::string& picture, std::function<void()> action)
{
    auto button = ui::Button::createWithPicture({ 0, 0, 44, 24 }, picture);
    button->onTap = std::move(action);
    return button;
}

}

std::shared_ptr<WishList> WishList::initWithNibName()
{
    auto screen = std::shared_ptr<WishList>(new WishList());
    screen->resetUserGiftList();
    screen->m_nameFieldLocked = -1;
    return screen;
}

std::function<void()> WishList::action(void (WishList::*method)())
{
    return ui::weakAction(std::static_pointer_cast<WishList>(shared_from_this()), method);
}

void WishList::resetUserGiftList()
{
    m_gifts.load(Quovis::WishListArray());
}

void WishList::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, 367 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    root->addSubview(ui::ImageView::createNamed("gift_3.png"));
    m_scrollView = ui::ScrollView::create({ 0, scrollTop, ui::Window::width, scrollHeight });
    m_scrollView->setContentSize({ ui::Window::width, contentHeight });
    root->addSubview(m_scrollView);
    m_scrollView->addSubview(ui::ImageView::createNamed("gift_bg(2).png"));
    buildRows(*m_scrollView);
    auto save = ui::Button::createWithPicture({ 233, 660, 80, 37 }, "gift_bc.png");
    save->onTap = action(&WishList::saveUserGiftList);
    m_scrollView->addSubview(save);
    for (std::size_t t = 0; t < GiftWishList::slotCount; ++t)
        drawSlot(t);
}

void WishList::buildRows(ui::View& content)
{
    auto self = std::static_pointer_cast<WishList>(shared_from_this());
    for (std::size_t t = 0; t < GiftWishList::fixedCount; ++t) {
        const int tag = static_cast<int>(t);
        auto write = ui::Button::createWithPicture({ 198, writeButtonY[t], 25, 22 }, undescribedPicture);
        write->setTag(tag);
        write->onTap = ui::weakAction(self, &WishList::clickWritBut, tag);
        content.addSubview(write);
        m_writeButArr.push_back(write);
        auto select = ui::Button::createWithPicture({ 281, selectButtonY[t], 27, 33 }, notWantedPicture);
        select->setTag(tag);
        select->onTap = ui::weakAction(self, &WishList::clickSelectBut, tag);
        content.addSubview(select);
        m_selectButArr.push_back(select);
    }
    for (std::size_t t = 0; t < GiftWishList::slotCount; ++t) {
        const int tag = static_cast<int>(t);
        const bool fixed = GiftWishList::isFixed(t);
        auto label = ui::Label::create({ fixed ? 230.0 : 272.0, quantityY[t], 22, 31 });
        label->setTag(tag);
        label->setFont(ui::Font::systemFont(18));
        label->setTextAlignment(ui::TextAlignment::Right);
        label->setBackgroundColor(ui::Color::clear());
        content.addSubview(label);
        m_numLblArr.push_back(label);
        auto button = ui::Button::create({ fixed ? 228.0 : 261.0, quantityY[t], 38, 31 });
        button->setTag(tag);
        button->onTap = ui::weakAction(self, &WishList::clickNumBut, tag);
        content.addSubview(button);
        m_numButArr.push_back(button);
    }
    for (std::size_t k = 0; k < GiftWishList::customCount; ++k)
        buildCustomRow(content, k);
}

void WishList::buildCustomRow(ui::View& content, std::size_t k)
{
    auto self = std::static_pointer_cast<WishList>(shared_from_this());
    std::weak_ptr<WishList> weak = self;
    const double y = customRowY[k];
    auto field = ui::TextField::create({ 46, y + 18, 212, 31 });
    field->setTag(static_cast<int>(k));
    field->setFont(ui::Font::boldSystemFont(16));
    field->setBackgroundColor(ui::Color::clear());
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->shouldChange = ui::TextInput::lengthLimitRefusing(GiftWishList::nameLimit, GiftWishList::listSeparator);
    field->setText(m_gifts.name(GiftWishList::fixedCount + k));
    std::weak_ptr<ui::TextField> weakField = field;
    field->onReturn = [weakField] {
        if (auto f = weakField.lock())
            f->resignFirstResponder();
        return true;
    };
    field->onEndEditing = [weak, k] {
        if (auto screen = weak.lock())
            screen->commitCustomName(k);
    };
    content.addSubview(field);
    m_customTextFieldArr.push_back(field);
    // Lies over the upper part of its field: a tap there opens the edit with the row scrolled up.
    const int tag = customButtonTagBase + static_cast<int>(k);
    auto button = ui::Button::create({ 43, y, 218, 40 });
    button->setTag(tag);
    button->onTap = ui::weakAction(self, &WishList::clickCustomBut, tag);
    content.addSubview(button);
    m_customButArr.push_back(button);
}

void WishList::drawSlot(std::size_t t)
{
    if (t >= m_numLblArr.size())
        return;
    m_numLblArr[t]->setText(m_gifts.quantityText(t));
    if (!GiftWishList::isFixed(t))
        return;
    m_selectButArr[t]->setImageNamed(m_gifts.isWanted(t) ? wantedPicture : notWantedPicture);
    m_writeButArr[t]->setImageNamed(m_gifts.description(t).empty() ? undescribedPicture : describedPicture);
}

void WishList::reshowUserGiftList()
{
    // The marks follow the quantities first, so the buttons show what a save would store.
    m_gifts.wantSlotsWithQuantity();
    for (std::size_t t = 0; t < GiftWishList::slotCount; ++t)
        drawSlot(t);
}

void WishList::viewWillAppear(bool)
{
    showNavigationBar(GiftsMode);
}

void WishList::showNavigationBar(int mode)
{
    struct Bar {
        const char* title;
        void (WishList::*left)();
        void (WishList::*right)();
    };
    static constexpr std::array<Bar, 5> bars { {
        { "礼物愿望", &WishList::showHomeView, &WishList::showTextEdit },
        { "礼物描述", &WishList::descripBack, &WishList::descripDone },
        { "礼物数量", &WishList::giftNumBack, &WishList::giftNumDone },
        { "写信息", &WishList::giftMsgTextBack, &WishList::giftMsgTextNext },
        { "联系人", &WishList::giftContractsBack, &WishList::giftContractsAdd },
    } };
    if (mode < 0 || mode >= static_cast<int>(bars.size()))
        return;
    m_mode = mode;
    const Bar& bar = bars[static_cast<std::size_t>(mode)];
    setTitle(bar.title);
    if (auto title = std::dynamic_pointer_cast<ui::Label>(navigationItem().titleView()))
        title->setText(bar.title);
    navigationItem().setLeftView(barButton("return_bt.png", action(bar.left)));
    navigationItem().setRightView(barButton(mode == RecipientsMode ? "bt_add.png" : "next_bt.png", action(bar.right)));
}

void WishList::endNameEdit()
{
    // Any custom name being edited, also one focused without its slot button.
    for (const auto& field : m_customTextFieldArr)
        if (field->isFirstResponder())
            field->resignFirstResponder();
}

void WishList::commitCustomName(std::size_t k)
{
    if (k >= m_customTextFieldArr.size())
        return;
    m_gifts.commitCustomName(k, m_customTextFieldArr[k]->text());
    // The field shows what was kept.
    m_customTextFieldArr[k]->setText(m_gifts.name(GiftWishList::fixedCount + k));
    reshowUserGiftList();
    m_nameFieldLocked = -1;
    restoreScrollArea();
}

void WishList::restoreScrollArea()
{
    if (m_scrollView)
        m_scrollView->setFrame({ 0, scrollTop, ui::Window::width, scrollHeight });
}

void WishList::clickCustomBut(int tag)
{
    const int k = tag - customButtonTagBase;
    if (k < 0 || k >= static_cast<int>(GiftWishList::customCount))
        return;
    endNameEdit();
    view();
    if (!m_customTextFieldArr[static_cast<std::size_t>(k)]->becomeFirstResponder())
        return;
    m_nameFieldLocked = k;
    const double y = customEditOffset[static_cast<std::size_t>(k)];
    m_scrollView->setFrame({ 0, scrollTop, ui::Window::width, std::min(contentHeight + 1 - y, scrollHeight) });
    m_scrollView->setContentOffset({ 0, y });
    addEndEditAreas();
}

void WishList::addEndEditAreas()
{
    if (m_btn)
        return;
    m_btn = ui::Button::create({ 0, 0, ui::Window::width, scrollTop });
    m_btn->onTap = action(&WishList::btn);
    view()->addSubview(m_btn);
    m_btn1 = ui::Button::create({ 0, 0, 198, 243 });
    m_btn1->onTap = action(&WishList::btn1);
    m_scrollView->addSubview(m_btn1);
}

void WishList::btn()
{
    endNameEdit();
}

void WishList::btn1()
{
    endNameEdit();
}

void WishList::clickNumBut(int tag)
{
    endNameEdit();
    if (tag < 0 || tag >= static_cast<int>(GiftWishList::slotCount))
        return;
    if (m_gifts.quantityGate(static_cast<std::size_t>(tag)) == GiftWishList::QuantityGate::NeedsName) {
        showAlert("请先输入您需要的礼物！");
        return;
    }
    closeOverlay(m_numView);
    showNavigationBar(QuantityMode);
    m_numView = giftNumView::create(tag, std::static_pointer_cast<WishList>(shared_from_this()));
    view()->addSubview(m_numView);
    m_numView->beginEditing();
}

void WishList::giftNumDone()
{
    if (auto overlay = std::exchange(m_numView, nullptr))
        overlay->giftNumViewDismiss();
    showNavigationBar(GiftsMode);
}

void WishList::giftNumBack()
{
    closeOverlay(std::exchange(m_numView, nullptr));
    showNavigationBar(GiftsMode);
}

void WishList::giftNumViewDisappear(int tag, int giftNum)
{
    if (tag < 0 || tag >= static_cast<int>(GiftWishList::slotCount))
        return;
    m_gifts.applyQuantity(static_cast<std::size_t>(tag), giftNum);
    drawSlot(static_cast<std::size_t>(tag));
}

void WishList::clickSelectBut(int tag)
{
    if (tag < 0 || !GiftWishList::isFixed(static_cast<std::size_t>(tag)))
        return;
    if (m_gifts.toggleSelection(static_cast<std::size_t>(tag)) == GiftWishList::ToggleResult::NeedsQuantity) {
        showAlert("请先确定您需要的礼物数量！");
        return;
    }
    drawSlot(static_cast<std::size_t>(tag));
}

void WishList::clickWritBut(int tag)
{
    if (tag < 0 || !GiftWishList::isFixed(static_cast<std::size_t>(tag)))
        return;
    endNameEdit();
    closeOverlay(std::exchange(m_descView, nullptr));
    showNavigationBar(DescriptionMode);
    m_descView = giftDescription::create(tag, std::static_pointer_cast<WishList>(shared_from_this()));
    m_descView->resetDescription(m_gifts.description(static_cast<std::size_t>(tag)));
    view()->addSubview(m_descView);
    m_descView->textView()->becomeFirstResponder();
}

void WishList::descripDone()
{
    if (auto overlay = std::exchange(m_descView, nullptr))
        overlay->dismissSelf();
    showNavigationBar(GiftsMode);
}

void WishList::descripBack()
{
    closeOverlay(std::exchange(m_descView, nullptr));
    showNavigationBar(GiftsMode);
}

void WishList::giftDescriptionWillDispear(int tag, const std::string& description)
{
    if (tag < 0)
        return;
    m_gifts.setDescription(static_cast<std::size_t>(tag), description);
    drawSlot(static_cast<std::size_t>(tag));
}

void WishList::showTextEdit()
{
    endNameEdit();
    closeOverlay(std::exchange(m_msgView, nullptr));
    showNavigationBar(MessageMode);
    m_msgView = giftMsgView::create(std::static_pointer_cast<WishList>(shared_from_this()));
    m_msgView->resetMsg(m_gifts.msgText());
    view()->addSubview(m_msgView);
    m_msgView->textView()->becomeFirstResponder();
}

void WishList::giftMsgTextBack()
{
    closeOverlay(std::exchange(m_msgView, nullptr));
    showNavigationBar(GiftsMode);
}

void WishList::giftMsgTextNext()
{
    if (auto overlay = std::exchange(m_msgView, nullptr))
        overlay->giftMsgViewDissapear();
    // Every visit to the recipients starts with none picked.
    m_gifts.recipients()->clear();
    closeOverlay(std::exchange(m_contractsView, nullptr));
    m_contractsView = giftContracts::create(m_gifts.recipients(), std::static_pointer_cast<WishList>(shared_from_this()));
    view()->addSubview(m_contractsView);
    showNavigationBar(RecipientsMode);
}

void WishList::giftMsgViewFeedBack(const std::string& text)
{
    m_gifts.setMsgText(text);
}

void WishList::giftContractsAdd()
{
    std::weak_ptr<WishList> weak = std::static_pointer_cast<WishList>(shared_from_this());
    platform::Services::shared().peoplePicker()->present(
        [weak](const platform::PeoplePicker::Pick& pick) {
            if (auto self = weak.lock())
                self->peoplePickerPicked(pick.name, pick.phone);
        },
        [weak] {
            if (auto self = weak.lock())
                self->peoplePickerNavigationControllerDidCancel();
        });
}

void WishList::peoplePickerPicked(const std::string& name, const std::string& phone)
{
    switch (m_gifts.recipients()->add(name, phone)) {
    case RecipientList::AddResult::BadNumber:
        showAlert(RecipientList::refusalText(phone));
        break;
    case RecipientList::AddResult::Full:
        platform::Log::info("wish list: ten recipients are listed, the pick is not added");
        break;
    case RecipientList::AddResult::AlreadyListed:
        if (const auto* listed = m_gifts.recipients()->listedWithNumber(phone))
            showAlert(RecipientPickAlert::alreadyListedMessage(*listed));
        break;
    default:
        break;
    }
    showNavigationBar(RecipientsMode);
    if (m_contractsView)
        m_contractsView->reloadContractsTable();
}

void WishList::peoplePickerNavigationControllerDidCancel()
{
    showNavigationBar(RecipientsMode);
}

void WishList::userDeletesomecontracts(const RecipientList& contracts)
{
    platform::Log::info("wish list: " + std::to_string(contracts.size()) + " recipients left");
}

void WishList::giftContractsBack()
{
    if (auto overlay = std::exchange(m_contractsView, nullptr))
        overlay->dismissSelf();
    else
        giftContractsViewDissmiss();
}

void WishList::giftContractsViewDissmiss()
{
    closeSendOverlays();
}

void WishList::userWillsendgiftwishlist()
{
    const auto status = AppStatus::singtonAppStatus();
    if (m_gifts.checkSend(status->UMail(), status->BNick()) != GiftWishList::SendProblem::None) {
        IsSendgiftsmsSuccess(false);
        return;
    }
    WishListUploadAlert::show(Quovis::UploadWishList(m_gifts.sendValues(), status->UMail(), status->BNick()));
    IsSendgiftsmsSuccess(true);
}

void WishList::IsSendgiftsmsSuccess(bool success)
{
    if (auto w = view()->window())
        w->setUserInteractionEnabled(true);
    if (m_contractsView)
        m_contractsView->stopSpinner();
    if (!success) {
        auto alert = ui::Alert::create("提示", "您所填写的信息不完整，无法上传礼物清单！", std::static_pointer_cast<WishList>(shared_from_this()), "确定");
        alert->setTag(incompleteAlertTag);
        alert->show();
        return;
    }
    closeSendOverlays();
}

void WishList::clickedButtonAtIndex(ui::Alert& alert, int)
{
    if (alert.tag() == incompleteAlertTag)
        closeSendOverlays();
}

void WishList::closeSendOverlays()
{
    closeOverlay(std::exchange(m_contractsView, nullptr));
    closeOverlay(std::exchange(m_msgView, nullptr));
    showNavigationBar(GiftsMode);
}

void WishList::closeOverlay(std::shared_ptr<ui::View> overlay)
{
    if (!overlay)
        return;
    if (auto w = overlay->window(); w && w->focusedInput() && w->focusedInput()->isDescendantOf(*overlay))
        w->endEditing();
    overlay->removeFromSuperview();
}

void WishList::saveUserGiftList()
{
    // A name still being typed belongs to what is saved.
    endNameEdit();
    const auto status = AppStatus::singtonAppStatus();
    const DatabaseProblem problem = Quovis::StoreWishList(m_gifts.encode(), status->UMail(), status->BNick());
    showAlert(problem == DatabaseProblem::None ? "礼物愿望清单保存成功" : "礼物愿望清单保存失败");
}

void WishList::showHomeView()
{
    endNameEdit();
    auto self = shared_from_this();
    if (auto shell = std::dynamic_pointer_cast<QuovisNAV>(navigationController()))
        shell->LeftBtnDown();
    else if (auto navigation = navigationController())
        navigation->popViewController(false);
}
