#pragma once

#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// The home screen, root of the shell for the whole run: a greeting by time of day and the
// user's name, and six module buttons. Calendar and video are open to everyone; the activity
// log, the wish list, the tips and the birth announcement need registration level 4 and ask
// the others to register.
class HViewViewController : public ui::ViewController, public ui::AlertDelegate {
public:
    // The gate's message once an account exists but the profile is not complete.
    static constexpr const char* profileAlertMessage = "这项功能要在“资料”里填好宝宝的资料后才能使用哦！点“填写资料”现在就填。";
    // Reads the level and the profile, chooses the greeting from the local hour now and
    // follows "ChangStr".
    static std::shared_ptr<HViewViewController> create();

    // "上午好！" for 6-12 o'clock, "下午好！" for 13-16, "晚上好！" otherwise.
    static std::string greetingForHour(int hour);
    // The header's picture beside that greeting: the sun by day, the moon with "晚上好！".
    static std::string headerPictureForGreeting(const std::string& greeting);

    const std::string& strGreeting() const { return m_strGreeting; }
    const std::shared_ptr<ui::Label>& lblGreeting() const { return m_lblGreeting; }

    void ChangStr();
    void calendarBtn();
    void videoBtn();
    void recordBtn();
    void presentBtn();
    void noticeBtn();
    void bornBtn();
    // 快速记录 (full profile needed, as the record home).
    void quickLogBtn();
    static constexpr int quickLogTag = 80;
    // "下次喂奶约 14:20 · 根据最近5次" under the modules, empty without an estimate.
    const std::shared_ptr<ui::Label>& lblNextFeed() const { return m_lblNextFeed; }

    void clickedButtonAtIndex(ui::Alert& alert, int index) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "HViewViewController"; }

    static constexpr int registerAlertTag = 1;
    static constexpr int tipsRegisterAlertTag = 2;

protected:
    HViewViewController() = default;

private:
    void init();
    void showRegistrationAlert(int tag);
    void hideBarAndGreet();
    void showNextFeed();

    std::string m_strGreeting;
    std::shared_ptr<ui::Label> m_lblGreeting;
    std::shared_ptr<ui::ImageView> m_imgHeader;
    std::shared_ptr<ui::Label> m_lblNextFeed;
};
