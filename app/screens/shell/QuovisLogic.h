#pragma once

#include "app/model/server/Quovis.h"

#include <map>
#include <memory>
#include <string>

class QuovisNAV;
class RegistrationDraft;

namespace ui {
class ViewController;
}

// Everything that decides what a tab or a home-screen button opens: the screen loaders, the
// three tab sets and their tab logic, and the registration gate of the tips tab. Class
// operations only; the shell they work on is the one LoadNewQuovisNAV made last.
class QuovisLogic {
public:
    enum TabSet {
        MainTabs = 0,
        RecordTabs = 1,
        AnnouncementTabs = 2,
    };

    // The home screen and a shell with it as root. Forgets the state of an earlier shell.
    static std::shared_ptr<QuovisNAV> LoadNewQuovisNAV();
    // The shell LoadNewQuovisNAV made (none before, or once it is gone).
    static std::shared_ptr<QuovisNAV> shell();
    static int currentTabSet();
    // The record home or record-kind screen the tab logic pushed last, or none.
    static std::shared_ptr<ui::ViewController> currentRecordScreen();

    static void LoadTabImage(int tabSet, int selected, bool rebuild);
    static void LoadTabBarLogic(int index);
    static void IsTopController();
    static void viewisNil();
    static void returnLeft_home();
    static void pressButtonAddView(int tag);

    // The record hand-off map built from AppStatus: "Iamge", "Name", "Age", "Gender", "UserID".
    static std::map<std::string, std::string> recordScreenMap();
    // The record tab of a store code (growth and diapers swap places on the strip).
    static int recordTabForStoreCode(int storeCode);

    static void LoadTipsController();
    // The registration wizard's pages, each handed the draft the earlier pages filled (a page
    // given none starts from what is stored); each page's "next" opens the one after it.
    static void LoadUserInfoController();
    static void LoadRegisiter2Controller(std::shared_ptr<RegistrationDraft> draft);
    static void LoadRegisiter3Controller(std::shared_ptr<RegistrationDraft> draft);
    static void LoadRegisiter4Controller(std::shared_ptr<RegistrationDraft> draft);
    static void LoadSettingController();
    static void LoadWishViewController();
    static void LoadVideoController();
    static void LoadCalendarViewController();
    static void LoadRedEggController();

    // The tag of the tips tab's registration alert.
    static constexpr int tipsAlertTag = 2;

private:
    static void pushRecordHome();
    static void pushKindScreen(int tab);
    static void popCurrentRecordScreen();
};
