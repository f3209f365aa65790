/*
 * Builds the home screen and routes its buttons into QuovisLogic, which opens the screens. Gated
 * buttons first test the registration level kept in AppStatus. Anyone below it gets an alert
 * instead, whose second button leads to the registration pages. The greeting is chosen once at
 * creation, while the name after it is read afresh on each appearance and on each "ChangStr"
 * notification. The next-feed line is worked out again before each appearance.
 */
#include "app/screens/shell/HViewViewController.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/records/store/QuickLogOperations.h"
#include "app/screens/kit/BarLook.h"
#include "app/screens/quicklog/FeedReminderAlarm.h"
#include "app/screens/quicklog/QuickLog.h"
#include "app/model/server/Quovis.h"
#include "app/screens/shell/QuovisLogic.h"
#include "app/screens/kit/QuovisNAV.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

namespace {

// QuovisLogic tests the same number for the tips tab. The two must change together, or noticeBtn
// would let someone through who then meets the tab's own alert.
constexpr int fullLevel = 4;

bool registeredFully()
{
    return AppStatus::singtonAppStatus()->int_BodyStatus() == fullLevel;
}

}

std::shared_ptr<HViewViewController> HViewViewController::create()
{
    // Setup runs in init() and not in the constructor because it calls shared_from_this(), which
    // needs a shared_ptr that already owns the object.
    auto screen = std::shared_ptr<HViewViewController>(new HViewViewController());
    screen->init();
    return screen;
}

std::string HViewViewController::greetingForHour(int hour)
{
    // Both ends are included: 12 is still morning, 13 and 16 are afternoon, while 17 and 5 fall
    // through to the evening text.
    if (hour >= 6 && hour <= 12)
        return "上午好！";
    if (hour >= 13 && hour <= 16)
        return "下午好！";
    return "晚上好！";
}

std::string HViewViewController::headerPictureForGreeting(const std::string& greeting)
{
    // The match is on the whole text, so a change to the evening greeting in greetingForHour must
    // be made here too, or the night picture is lost.
    return greeting == "晚上好！" ? "index_night.png" : "index.png";
}

void HViewViewController::init()
{
    auto status = AppStatus::singtonAppStatus();
    // The level is stored before anything else, as the gates and the alert read it from AppStatus.
    status->setInt_BodyStatus(Quovis::UserType());
    status->checkUerInfo();
    // Asking for the view here gets loadView() run, which creates m_imgHeader; the header picture
    // is set through that pointer two lines further on.
    view();
    m_strGreeting = greetingForHour(platform::Clock::shared()->localNow().hour);
    m_imgHeader->setImageNamed(headerPictureForGreeting(m_strGreeting));
    // The observer captures a weak pointer, so the subscription does not keep the screen alive and
    // a late notification finds nothing to update.
    std::weak_ptr<HViewViewController> weak = std::static_pointer_cast<HViewViewController>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(weak, "ChangStr", [weak](const std::any&) {
        if (auto self = weak.lock())
            self->ChangStr();
    });
}

void HViewViewController::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());

    auto background = ui::ImageView::create({ 0, 28, 320, 384 });
    background->setImageNamed("Background_bt.png");
    root->addSubview(background);

    m_imgHeader = ui::ImageView::create({ 0, 0, 320, 29 });
    m_imgHeader->setImageNamed("index.png");
    m_imgHeader->setAlpha(0.8);
    root->addSubview(m_imgHeader);

    m_lblGreeting = ui::Label::create({ 55, 8, 220, 15 });
    m_lblGreeting->setTextColor(ui::Color::white());
    m_lblGreeting->setFont(ui::Font::boldSystemFont(13));
    m_lblGreeting->setBackgroundColor(ui::Color::clear());
    root->addSubview(m_lblGreeting);

    auto self = std::static_pointer_cast<HViewViewController>(shared_from_this());
    struct Module {
        double x;
        double y;
        const char* picture;
        void (HViewViewController::*action)();
    };
    // Each row pairs a position and picture with a member function, so a new module needs one row
    // here and its handler. The grid has two columns, at x = 14 and 157, and buttons of 147 by
    // 121.
    const Module modules[] = {
        { 14, 35, "canlendar_bt1.png", &HViewViewController::calendarBtn },
        { 157, 35, "video_bt1.png", &HViewViewController::videoBtn },
        { 14, 160, "Baby-record1.png", &HViewViewController::recordBtn },
        { 157, 160, "gift_bt1.png", &HViewViewController::presentBtn },
        { 14, 279.5, "tip_bu1.png", &HViewViewController::noticeBtn },
        { 157, 279.5, "Notice_bt1.png", &HViewViewController::bornBtn },
    };
    for (const Module& module : modules) {
        auto button = ui::Button::createWithPicture({ module.x, module.y, 147, 121 }, module.picture);
        button->onTap = ui::weakAction(self, module.action);
        root->addSubview(button);
    }

    // The quick log at the header's right, the next feed between the modules and the strip.
    auto quick = ui::Button::create({ 240, 3, 74, 23 });
    quick->setTag(quickLogTag);
    quick->setTitle(QuickLog::title);
    quick->setTitleFont(ui::Font::boldSystemFont(12));
    quick->setTitleColor(BarLook::pink);
    quick->setBackgroundColor(ui::Color::white());
    quick->setCornerRadius(11);
    quick->onTap = ui::weakAction(self, &HViewViewController::quickLogBtn);
    root->addSubview(quick);
    m_lblNextFeed = ui::Label::create({ 0, 400, 320, 11 });
    m_lblNextFeed->setFont(ui::Font::boldSystemFont(9));
    m_lblNextFeed->setTextColor(BarLook::pink);
    m_lblNextFeed->setTextAlignment(ui::TextAlignment::Center);
    m_lblNextFeed->setBackgroundColor(ui::Color::clear());
    root->addSubview(m_lblNextFeed);
}

void HViewViewController::showNextFeed()
{
    // Stays empty below the full level, where the database is not asked, and also when the
    // feedings give no estimate. Either way the label is cleared, so an older line cannot linger.
    std::optional<NextFeed::Estimate> estimate;
    if (registeredFully()) {
        const double now = platform::Clock::shared()->now();
        estimate = NextFeed::estimate(QuickLogOperations::recentFeedings(Database::open(), now), now);
    }
    m_lblNextFeed->setText(estimate ? NextFeed::text(*estimate, platform::Clock::shared()->now()) : std::string());
    // Runs with or without an estimate, so the alarm is reconsidered whenever the home screen is
    // about to appear.
    FeedReminderAlarm::reschedule();
}

void HViewViewController::quickLogBtn()
{
    if (!registeredFully()) {
        showRegistrationAlert(registerAlertTag);
        return;
    }
    presentViewController(QuickLog::create(), false);
}

// Called both before and after the screen appears, so the bar is hidden again once the transition
// is over. Repeating it is harmless: the label's text is replaced, not extended.
void HViewViewController::hideBarAndGreet()
{
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true);
    ChangStr();
}

void HViewViewController::viewWillAppear(bool)
{
    hideBarAndGreet();
    showNextFeed();
}

void HViewViewController::viewDidAppear(bool)
{
    hideBarAndGreet();
}

void HViewViewController::ChangStr()
{
    // The label exists only once loadView() has run, and this method is public, so it may be
    // called earlier.
    if (m_lblGreeting)
        m_lblGreeting->setText(m_strGreeting + AppStatus::singtonAppStatus()->UName());
}

void HViewViewController::calendarBtn()
{
    QuovisLogic::LoadCalendarViewController();
}

void HViewViewController::videoBtn()
{
    QuovisLogic::LoadVideoController();
}

void HViewViewController::recordBtn()
{
    if (!registeredFully()) {
        showRegistrationAlert(registerAlertTag);
        return;
    }
    // The counterpart is QuovisLogic::viewisNil, which sets this back to true when the record home
    // is left.
    if (auto shell = QuovisLogic::shell())
        shell->setBool_EnableBtn(false);
    // The index -1 selects no tab; for the record tabs it makes the tab logic push the record
    // home.
    QuovisLogic::LoadTabImage(QuovisLogic::RecordTabs, -1, true);
}

void HViewViewController::presentBtn()
{
    if (!registeredFully()) {
        showRegistrationAlert(registerAlertTag);
        return;
    }
    QuovisLogic::LoadWishViewController();
}

void HViewViewController::noticeBtn()
{
    if (!registeredFully()) {
        showRegistrationAlert(tipsRegisterAlertTag);
        return;
    }
    // Tab 1 of the main tabs is the tips screen. Its own level check passes here because this
    // method has already made the same one.
    QuovisLogic::LoadTabImage(QuovisLogic::MainTabs, 1, true);
}

void HViewViewController::bornBtn()
{
    platform::Log::info(std::string("birth announcement: level 1 ") + (AppStatus::singtonAppStatus()->int_BodyStatus() == 1 ? "YES" : "NO"));
    if (!registeredFully()) {
        showRegistrationAlert(registerAlertTag);
        return;
    }
    QuovisLogic::LoadTabImage(QuovisLogic::AnnouncementTabs, -1, true);
}

void HViewViewController::showRegistrationAlert(int tag)
{
    // Level 0 is asked to register; levels 1 to 3 have an account and are asked to fill in the
    // profile. Both texts come with the same tag and lead to the same place, so only the wording
    // differs.
    auto self = std::static_pointer_cast<HViewViewController>(shared_from_this());
    // Someone who has registered already is told what is still missing: the full profile.
    const bool registered = AppStatus::singtonAppStatus()->int_BodyStatus() > 0;
    const std::string message = registered ? profileAlertMessage : "这项功能你要注册后才能使用哦!";
    auto alert = ui::Alert::create("提示", message, std::weak_ptr<ui::AlertDelegate>(self), "取消", { registered ? "填写资料" : "注册" });
    alert->setTag(tag);
    alert->show();
}

void HViewViewController::clickedButtonAtIndex(ui::Alert& alert, int index)
{
    // Index 1 is the button beside "取消". Tab 2 of the main tabs starts the registration wizard at
    // its first page; other indexes just let the alert close.
    if ((alert.tag() == registerAlertTag || alert.tag() == tipsRegisterAlertTag) && index == 1)
        QuovisLogic::LoadTabImage(QuovisLogic::MainTabs, 2, true);
}
