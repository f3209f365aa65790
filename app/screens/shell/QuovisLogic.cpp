/*
 * Turns tab and button choices into screens pushed on one shared shell. LoadTabImage records the
 * tab set, dresses the strip and hands the index to LoadTabBarLogic, which reads the recorded set
 * to decide what the index means. The record home and kind screens replace one another: the
 * current one is popped before the next is pushed, and its pointer is kept for that purpose. The
 * shell and that screen are held weakly, so the state does not keep them alive. LoadNewQuovisNAV
 * has to run first, as pushes without a shell do nothing.
 */
#include "app/screens/shell/QuovisLogic.h"

#include "app/screens/RedEggController/Tools_RedEgg.h"
#include "app/screens/account/Regisiter1.h"
#include "app/screens/account/Regisiter2.h"
#include "app/screens/account/Regisiter3.h"
#include "app/screens/account/Regisiter4.h"
#include "app/screens/account/Setting_Reg.h"
#include "app/screens/content/CalendarViewController.h"
#include "app/screens/content/TipsController.h"
#include "app/model/core/AppStatus.h"
#include "app/screens/records/RecordDayList.h"
#include "app/screens/records/RecordScreenKind.h"
#include "app/screens/records/RecordScreens.h"
#include "app/screens/records/Track.h"
#include "app/screens/kit/AnnouncementTabsTarget.h"
#include "app/screens/shell/HViewViewController.h"
#include "app/screens/kit/QuovisNAV.h"
#include "app/screens/tools/Wiki_Video.h"
#include "app/screens/tools/WishList.h"

#include "platform/base/Log.h"

#include <algorithm>
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"

#include <vector>

namespace {

// The look of one strip. The position of a picture is the tab index that LoadTabBarLogic acts on,
// so reordering pictures changes what a tab opens.
struct TabSetLook {
    std::vector<std::string> pictures;
    double itemWidth;
    std::string noSelectionPicture;
};

// The looks are function statics, so the returned reference stays valid for the whole run. An
// unknown set gets the main look.
const TabSetLook& lookOf(int tabSet)
{
    static const TabSetLook main { { "Home_page.png", "reminder.png", "material.png", "Establishment.png" }, 63, "" };
    static const TabSetLook records { { "sleep_bt.png", "feed_bt.png", "diaper_bt.png", "grow_bt.png", "other_bt.png" }, 60, "re.png" };
    static const TabSetLook announcement { { "photo.png", "photo_01.png", "photo_02.png" }, 73, "RedEggBg.png" };
    switch (tabSet) {
    case QuovisLogic::RecordTabs:
        return records;
    case QuovisLogic::AnnouncementTabs:
        return announcement;
    default:
        return main;
    }
}

// "继续" on the tips tab's alert opens the profile tab; "取消" only closes it.
class TipsGate : public ui::AlertDelegate {
public:
    void clickedButtonAtIndex(ui::Alert& alert, int index) override
    {
        // Tab 2 of the main tabs pushes the wizard's first page. The tag is checked so that
        // another alert sharing this delegate would not trigger it.
        if (alert.tag() == QuovisLogic::tipsAlertTag && index == 1)
            QuovisLogic::LoadTabImage(QuovisLogic::MainTabs, 2, true);
    }
};

// What has to survive between two calls of these class operations. The alert takes its delegate
// weakly, so the gate needs an owner here that outlasts the call showing the alert.
struct LogicState {
    std::weak_ptr<QuovisNAV> shell;
    int tabSet = QuovisLogic::MainTabs;
    std::weak_ptr<ui::ViewController> currentRecordScreen;
    std::shared_ptr<TipsGate> tipsGate = std::make_shared<TipsGate>();
};

// Main thread only, like every navigation.
LogicState& state()
{
    static LogicState s;
    return s;
}

void pushOnShell(const std::shared_ptr<ui::ViewController>& screen, const std::string& title)
{
    auto shell = QuovisLogic::shell();
    // A missing shell or screen ends the push quietly, which lets the loaders below pass on what
    // they created without checking.
    if (!shell || !screen)
        return;
    screen->setTitle(title);
    shell->pushViewController(screen, false);
}

// A registration page, sharing the wizard's draft, pushed with its right button; its "next"
// opens `next` with the draft.
void pushWizardPage(const std::shared_ptr<RegisiterPage>& page, std::shared_ptr<RegistrationDraft> draft, const std::string& picture,
    RegisiterPage::NextPage next = {})
{
    auto shell = QuovisLogic::shell();
    if (!shell)
        return;
    // The draft and the next step are in place before the push, so the page has both by the time
    // it is shown.
    page->recive(std::move(draft));
    page->onNext = std::move(next);
    pushOnShell(page, RegisiterPage::title);
    // The bar button keeps only a weak pointer: a tap after the page has gone does nothing, and
    // the button does not prolong the page's life.
    std::weak_ptr<RegisiterPage> weak = page;
    shell->ResetNav(picture, [weak] {
        if (auto target = weak.lock())
            target->isDone();
    });
}

// The kind screen of a record tab, handed recordScreenMap() and the shown day.
std::shared_ptr<ui::ViewController> makeKindScreen(int tab)
{
    // Gives null for a tab without a day list, so callers must check before pushing. Otherwise the
    // list gets its title, the baby's data with the current date, and a way back to the record
    // home.
    auto list = RecordScreens::dayListForTab(tab);
    if (!list) {
        platform::Log::info("QuovisLogic: record tab " + std::to_string(tab) + ": the record screen is not built yet");
        return nullptr;
    }
    list->setTitle(RecordScreenKind::forTab(tab)->title);
    list->getTitle(QuovisLogic::recordScreenMap(), AppStatus::singtonAppStatus()->getCurrentDate());
    list->onBack = [] { QuovisLogic::returnLeft_home(); };
    return list;
}

std::shared_ptr<ui::ViewController> makeRecordHome()
{
    // The callbacks capture nothing and look up the shell when they run, so they act on the shell
    // of that moment. Leaving goes back through the shell first and then restores the main tabs.
    auto home = Track::create();
    home->onLeave = [] {
        if (auto nav = QuovisLogic::shell())
            nav->LeftBtnDown();
        QuovisLogic::viewisNil();
    };
    home->onOpenKind = [](int tag) { QuovisLogic::pressButtonAddView(tag); };
    return home;
}

const std::string& kindTitle(int tab)
{
    return RecordScreenKind::forTab(tab)->title;
}

// The kept pointer has lost its type, leaving only addresses to compare. The dynamic_cast to const
// void* yields the start of the complete object, which can differ from the address of its
// ViewController part when a class has several bases.
bool isEditor(const std::shared_ptr<ui::ViewController>& screen, const void* editor)
{
    // The editor may have been kept through any of its classes: compare the whole object.
    return screen && (dynamic_cast<const void*>(screen.get()) == editor || static_cast<const void*>(screen.get()) == editor);
}

// The open record editor among the shell's screens and the stacks they present.
std::shared_ptr<ui::ViewController> findEditor(const void* editor)
{
    // Looks at each screen on the shell, then at what that screen presents, then inside the
    // presented screen if it is itself a navigation stack. Null means the editor is in none of
    // these places.
    auto nav = QuovisLogic::shell();
    if (!nav || !editor)
        return nullptr;
    for (const auto& screen : nav->viewControllers()) {
        if (isEditor(screen, editor))
            return screen;
        auto presented = screen->presentedViewController();
        if (isEditor(presented, editor))
            return presented;
        if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(presented))
            for (const auto& inner : stack->viewControllers())
                if (isEditor(inner, editor))
                    return inner;
    }
    return nullptr;
}

void closeOpenRecordEditor()
{
    // Does nothing unless AppStatus marks an editor as open. The pop goes to the stack the editor
    // sits in, which may be a presented one and not the shell. The marks are left set here;
    // LoadTabBarLogic clears them afterwards.
    auto status = AppStatus::singtonAppStatus();
    if (!status->m_buyaoxiejiafangfa())
        return;
    const std::shared_ptr<void> editor = status->m_vvvv();
    if (auto screen = findEditor(editor.get()))
        if (auto stack = screen->navigationController())
            stack->popViewController(false);
}

}

std::shared_ptr<QuovisNAV> QuovisLogic::LoadNewQuovisNAV()
{
    // The old record screen is forgotten first, so it cannot be popped from the new shell. While
    // the home screen is being created, shell() still gives the earlier shell or none. The caller
    // must keep the returned pointer, since the state holds it only weakly.
    LogicState& s = state();
    s.tabSet = MainTabs;
    s.currentRecordScreen.reset();
    auto home = HViewViewController::create();
    auto shell = QuovisNAV::initWithRootViewController(home);
    s.shell = shell;
    return shell;
}

std::shared_ptr<QuovisNAV> QuovisLogic::shell()
{
    return state().shell.lock();
}

int QuovisLogic::currentTabSet()
{
    return state().tabSet;
}

std::shared_ptr<ui::ViewController> QuovisLogic::currentRecordScreen()
{
    return state().currentRecordScreen.lock();
}

void QuovisLogic::LoadTabImage(int tabSet, int selected, bool rebuild)
{
    // Stored before the tab logic runs, because LoadTabBarLogic takes the set from the state and
    // not as an argument. With RecordTabs and -1, for example, the strip shows no selection and
    // the record home is pushed.
    state().tabSet = tabSet;
    const TabSetLook& look = lookOf(tabSet);
    if (auto nav = shell())
        nav->ResetTabImages(look.pictures, look.itemWidth, selected, rebuild, look.noSelectionPicture);
    LoadTabBarLogic(selected);
}

void QuovisLogic::LoadTabBarLogic(int index)
{
    // The same index means something else in each set: 1 is the tips in the main tabs, the camera
    // in the announcement and feeding in the records. Main tab 0 has no branch, so selecting it
    // changes the strip and opens nothing.
    switch (state().tabSet) {
    case MainTabs:
        if (index == 1) {
            if (AppStatus::singtonAppStatus()->int_BodyStatus() == 4) {
                LoadTipsController();
            } else {
                auto alert = ui::Alert::create("提示", "想获得复检提示,请提供宝宝的预产期或复检日期,还可以提供爸爸的电话号码,让他一起参与!",
                    state().tipsGate, "取消", { "继续" });
                alert->setTag(tipsAlertTag);
                alert->show();
            }
        } else if (index == 2) {
            LoadUserInfoController();
        } else if (index == 3) {
            LoadSettingController();
        }
        break;
    case AnnouncementTabs:
        if (index == -1) {
            LoadRedEggController();
        } else if (index >= 0 && index <= 2) {
            // These tabs open no screen of their own. They act on the visible screen, and only if
            // it implements AnnouncementTabsTarget; otherwise the tap has no effect.
            auto nav = shell();
            auto* target = nav ? dynamic_cast<AnnouncementTabsTarget*>(nav->visibleViewController().get()) : nullptr;
            if (target) {
                if (index == 0)
                    target->usePhotoblums();
                else if (index == 1)
                    target->useCamera();
                else
                    target->actionsInSheet();
            }
        }
        break;
    case RecordTabs: {
        if (index == -1)
            pushRecordHome();
        else if (index >= 0 && index <= 4)
            pushKindScreen(index);
        // The editor marks are cleared after the push because pushKindScreen still needs them to
        // find and close the open editor.
        auto status = AppStatus::singtonAppStatus();
        status->setM_buyaoxiejiafangfa(false);
        status->setM_vvvv(nullptr);
        break;
    }
    default:
        break;
    }
}

std::map<std::string, std::string> QuovisLogic::recordScreenMap()
{
    auto status = AppStatus::singtonAppStatus();
    return {
        { "Iamge", status->BPhoto() },
        { "Name", status->BNick() },
        { "Age", status->BBirthDay() },
        // The wizard stores the sex as "女"; other sources as "F".
        { "Gender", status->BSex() == "F" || status->BSex() == "女" ? "女" : "男" },
        { "UserID", status->UMail() },
    };
}

// The strip has diapers at 2 and growth at 3, while the store has them the other way round. The
// swap is its own inverse; codes 0, 1 and 4 pass through unchanged.
int QuovisLogic::recordTabForStoreCode(int storeCode)
{
    if (storeCode == 2)
        return 3;
    if (storeCode == 3)
        return 2;
    return storeCode;
}

void QuovisLogic::popCurrentRecordScreen()
{
    LogicState& s = state();
    if (auto current = s.currentRecordScreen.lock()) {
        if (auto stack = current->navigationController()) {
            // Screens the record screen opened (the growth chart, the week) go with it.
            const auto& screens = stack->viewControllers();
            // With home, record list and chart on the stack, the list is at position 1 and not
            // last, so popping to position 0 removes list and chart together. When the list is on
            // top, a plain pop removes just that one.
            auto at = std::find(screens.begin(), screens.end(), current);
            if (at != screens.end() && at != screens.begin() && at + 1 != screens.end())
                stack->popToViewController(*(at - 1), false);
            else
                stack->popViewController(false);
        }
    }
    // Forgotten even if there was no stack to pop from, so a second call does nothing.
    s.currentRecordScreen.reset();
}

void QuovisLogic::pushRecordHome()
{
    // Popping first keeps a single record screen on the shell, however often the tab logic asks
    // for the home.
    popCurrentRecordScreen();
    auto home = makeRecordHome();
    if (!home)
        return;
    state().currentRecordScreen = home;
    pushOnShell(home, "宝宝记录");
}

void QuovisLogic::pushKindScreen(int tab)
{
    auto screen = makeKindScreen(tab);
    // The open editor lies above the current record screen: it goes first, so that popping
    // the current record screen leaves no list behind.
    closeOpenRecordEditor();
    // Done before the null check, so a tab without a screen still closes the previous record
    // screen and uncovers what lay beneath it.
    popCurrentRecordScreen();
    if (!screen)
        return;
    state().currentRecordScreen = screen;
    pushOnShell(screen, kindTitle(tab));
}

void QuovisLogic::IsTopController()
{
    LoadTabImage(MainTabs, 0, true);
}

// Ends record mode: main tabs back, button enabled again, record screen forgotten. It pops nothing
// itself; the record home's leave callback asks the shell to go back before calling this.
void QuovisLogic::viewisNil()
{
    LoadTabImage(MainTabs, 0, true);
    if (auto nav = shell())
        nav->setBool_EnableBtn(true);
    state().currentRecordScreen.reset();
}

void QuovisLogic::returnLeft_home()
{
    popCurrentRecordScreen();
    auto home = makeRecordHome();
    if (home) {
        state().currentRecordScreen = home;
        pushOnShell(home, "宝宝记录");
    }
    // The tab logic behind this call pushes a record home too. It first pops the one pushed above,
    // so one home remains on the stack.
    LoadTabImage(RecordTabs, -1, true);
}

void QuovisLogic::pressButtonAddView(int tag)
{
    // Tags 5 to 9 stand for store codes 0 to 4. Tag 8 gives code 3, which is tab 2, the diapers.
    const int storeCode = tag - 5;
    if (storeCode < 0 || storeCode > 4) {
        // Any other tag just shows the record strip without a selection. The strip is set directly
        // because LoadTabImage would also run the tab logic and push a record home.
        state().tabSet = RecordTabs;
        const TabSetLook& look = lookOf(RecordTabs);
        if (auto nav = shell())
            nav->ResetTabImages(look.pictures, look.itemWidth, -1, true, look.noSelectionPicture);
        return;
    }
    const int tab = recordTabForStoreCode(storeCode);
    LoadTabImage(RecordTabs, tab, true);
    // The tab logic opened the kind already; it is opened once more, replacing that one.
    auto screen = makeKindScreen(tab);
    // Removes the kind screen that LoadTabImage has just pushed, so the new one takes its place
    // and does not lie on top of it. This happens even when no new screen could be made.
    popCurrentRecordScreen();
    if (!screen)
        return;
    state().currentRecordScreen = screen;
    pushOnShell(screen, kindTitle(tab));
}

void QuovisLogic::LoadTipsController()
{
    pushOnShell(TipsController::create(), "个人提示");
}

void QuovisLogic::LoadUserInfoController()
{
    // The wizard begins without a draft. From here each page names the loader of the following
    // page as its next step, and that loader receives the draft and moves it on.
    pushWizardPage(Regisiter1::create(), nullptr, "next_bt.png", LoadRegisiter2Controller);
}

void QuovisLogic::LoadRegisiter2Controller(std::shared_ptr<RegistrationDraft> draft)
{
    pushWizardPage(Regisiter2::create(), std::move(draft), "next_bt.png", LoadRegisiter3Controller);
}

void QuovisLogic::LoadRegisiter3Controller(std::shared_ptr<RegistrationDraft> draft)
{
    pushWizardPage(Regisiter3::create(), std::move(draft), "next_bt.png", LoadRegisiter4Controller);
}

void QuovisLogic::LoadRegisiter4Controller(std::shared_ptr<RegistrationDraft> draft)
{
    // The last page gets no next step, so its onNext stays empty; its bar button still ends in
    // isDone().
    pushWizardPage(Regisiter4::create(), std::move(draft), "Preservation_bt.png");
}

void QuovisLogic::LoadSettingController()
{
    pushOnShell(Setting_Reg::create(), "设置");
}

void QuovisLogic::LoadWishViewController()
{
    pushOnShell(WishList::initWithNibName(), "礼物愿望");
}

void QuovisLogic::LoadVideoController()
{
    auto screen = Wiki_Video::create();
    // Called before the push, so the screen has done its own setup by the time the shell receives
    // it.
    screen->myinit();
    pushOnShell(screen, "视频课堂");
}

void QuovisLogic::LoadCalendarViewController()
{
    pushOnShell(CalendarViewController::create(), "孕期日历");
}

void QuovisLogic::LoadRedEggController()
{
    pushOnShell(Tools_RedEgg::create(), "诞生通知");
    // The announcement's own tabs must not pop it.
    if (auto nav = shell())
        nav->setBool_NeedToPop(false);
}
