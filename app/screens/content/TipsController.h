#pragma once

#include "platform/services/Accelerometer.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicator;
class Button;
class TextView;
}

// The tips screen: the alert and tip messages the data server sent, kept in pushmsg, one at
// a time, newest first. Each appearance registers the device token again, fetches new
// messages and shows the newest; the button at the left steps to older ones, and shaking the
// phone returns to the newest. A push message that arrives while it lives reloads it too.
class TipsController : public ui::ViewController, public platform::AccelerometerDelegate {
public:
    static constexpr int textTag = 1;
    static constexpr int backgroundTag = 2;
    static constexpr int olderButtonTag = 3;
    static constexpr double accelerometerInterval = 0.05;
    static constexpr double indicatorSeconds = 2.0;
    static constexpr int joltsForShake = 7;
    static constexpr const char* noMessages = "没有数据！";

    static std::shared_ptr<TipsController> create();
    ~TipsController() override;

    void ReflashTips();
    void RemoveAIV();
    void PreviousTips();
    void NextTips();
    void didAccelerate(const platform::Acceleration& acceleration) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "TipsController"; }

    const std::vector<std::string>& array_msg() const { return m_array_msg; }
    std::int32_t i() const { return m_i; }
    bool ThisPage() const { return m_ThisPage; }
    std::int32_t total() const { return m_total; }
    float GravityRange() const { return m_GravityRange; }
    const std::shared_ptr<ui::ActivityIndicator>& aiv() const { return m_aiv; }
    const std::shared_ptr<ui::TextView>& messageText() const { return m_text; }
    const std::shared_ptr<ui::Button>& olderButton() const { return m_older; }

private:
    TipsController() = default;
    void init();
    void showMessage(std::size_t index);
    // The older-message button as the newest message leaves it: shown unless it is the only one.
    void resetOlderButton();
    std::weak_ptr<platform::AccelerometerDelegate> asAccelerometerDelegate();

    std::vector<std::string> m_array_msg;
    std::int32_t m_i = 0;
    bool m_ThisPage = false;
    std::int32_t m_total = 0;
    float m_GravityRange = 0;
    std::string m_name;
    std::shared_ptr<ui::ActivityIndicator> m_aiv;
    std::shared_ptr<ui::TextView> m_text;
    std::shared_ptr<ui::Button> m_older;
    // What this screen gave the accelerometer, kept so that it can tell whether it still is
    // the receiver when it goes.
    std::weak_ptr<platform::AccelerometerDelegate> m_receiver;
};
