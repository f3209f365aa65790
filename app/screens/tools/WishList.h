#pragma once

#include "app/model/tools/GiftWishList.h"
#include "app/screens/tools/giftContractsDelegate.h"
#include "app/screens/tools/giftDescriptionDelegate.h"
#include "app/screens/tools/giftMsgViewDelegate.h"
#include "app/screens/tools/giftNumViewDelegate.h"

#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class giftContracts;
class giftDescription;
class giftMsgView;
class giftNumView;

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
}

// The gift wish list "礼物愿望": fifteen gift rows in a scrolling area (five fixed gifts with a
// description and a wanted mark, ten named freely), Save, and Next into the message and the
// recipients, from where Send stores and uploads the list. Four overlays edit a description,
// a quantity, the message and the recipients; the navigation bar follows the one in front
// (showNavigationBar). The rules live in GiftWishList; this screen draws and asks.
class WishList : public ui::ViewController,
                 public giftDescriptionDelegate,
                 public giftNumViewDelegate,
                 public giftMsgViewDelegate,
                 public giftContractsDelegate,
                 public ui::AlertDelegate {
public:
    enum BarMode {
        GiftsMode = 0,
        DescriptionMode = 1,
        QuantityMode = 2,
        MessageMode = 3,
        RecipientsMode = 4,
    };
    static constexpr int customButtonTagBase = 100;
    static constexpr int incompleteAlertTag = 1;
    static constexpr double scrollTop = 63;
    static constexpr double scrollHeight = 304;

    static std::shared_ptr<WishList> initWithNibName();

    void resetUserGiftList();
    void reshowUserGiftList();
    void showNavigationBar(int mode);

    // Row controls, by tag.
    void clickWritBut(int tag);
    void clickSelectBut(int tag);
    void clickNumBut(int tag);
    void clickCustomBut(int tag);
    // The two transparent areas that end a name edit.
    void btn();
    void btn1();

    // Bar buttons.
    void showHomeView();
    void showTextEdit();
    void descripBack();
    void descripDone();
    void giftNumBack();
    void giftNumDone();
    void giftMsgTextBack();
    void giftMsgTextNext();
    void giftContractsBack();
    void giftContractsAdd();

    void saveUserGiftList();
    void IsSendgiftsmsSuccess(bool success);

    // Answers of the address-book picker.
    void peoplePickerPicked(const std::string& name, const std::string& phone);
    void peoplePickerNavigationControllerDidCancel();

    void giftDescriptionWillDispear(int tag, const std::string& description) override;
    void giftNumViewDisappear(int tag, int giftNum) override;
    void giftMsgViewFeedBack(const std::string& text) override;
    void userDeletesomecontracts(const RecipientList& contracts) override;
    void userWillsendgiftwishlist() override;
    void giftContractsViewDissmiss() override;
    void clickedButtonAtIndex(ui::Alert& alert, int index) override;

    const GiftWishList& gifts() const { return m_gifts; }
    int navigationMode() const { return m_mode; }
    int nameFieldLocked() const { return m_nameFieldLocked; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<ui::Button>>& writeButArr() const { return m_writeButArr; }
    const std::vector<std::shared_ptr<ui::Button>>& selectButArr() const { return m_selectButArr; }
    const std::vector<std::shared_ptr<ui::Label>>& numLblArr() const { return m_numLblArr; }
    const std::vector<std::shared_ptr<ui::Button>>& numButArr() const { return m_numButArr; }
    const std::vector<std::shared_ptr<ui::TextField>>& customTextFieldArr() const { return m_customTextFieldArr; }
    const std::vector<std::shared_ptr<ui::Button>>& customButArr() const { return m_customButArr; }
    const std::shared_ptr<giftDescription>& descView() const { return m_descView; }
    const std::shared_ptr<giftNumView>& numView() const { return m_numView; }
    const std::shared_ptr<giftMsgView>& msgView() const { return m_msgView; }
    const std::shared_ptr<giftContracts>& contractsView() const { return m_contractsView; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "WishList"; }

private:
    WishList() = default;
    void buildRows(ui::View& content);
    void buildCustomRow(ui::View& content, std::size_t k);
    void drawSlot(std::size_t t);
    // Ends the edit of a custom name, which commits it.
    void endNameEdit();
    void commitCustomName(std::size_t k);
    void restoreScrollArea();
    void addEndEditAreas();
    void closeOverlay(std::shared_ptr<ui::View> overlay);
    void closeSendOverlays();
    std::function<void()> action(void (WishList::*method)());

    GiftWishList m_gifts;
    int m_mode = GiftsMode;
    int m_nameFieldLocked = -1;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<ui::Button>> m_writeButArr;
    std::vector<std::shared_ptr<ui::Button>> m_selectButArr;
    std::vector<std::shared_ptr<ui::Label>> m_numLblArr;
    std::vector<std::shared_ptr<ui::Button>> m_numButArr;
    std::vector<std::shared_ptr<ui::TextField>> m_customTextFieldArr;
    std::vector<std::shared_ptr<ui::Button>> m_customButArr;
    std::shared_ptr<ui::Button> m_btn;
    std::shared_ptr<ui::Button> m_btn1;
    std::shared_ptr<giftDescription> m_descView;
    std::shared_ptr<giftNumView> m_numView;
    std::shared_ptr<giftMsgView> m_msgView;
    std::shared_ptr<giftContracts> m_contractsView;
};
