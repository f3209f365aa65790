/*
 * Fetches the stored messages and shows them one at a time, with m_i as the index into
 * m_array_msg, where 0 is the newest. Each appearance posts "ReflashTips", the notification that
 * init subscribed to, so that appearing and outside posts share one reload path. The reload hides
 * the text behind an activity indicator, and RemoveAIV uncovers it after a delay. Accelerometer
 * readings are counted in didAccelerate, and enough jolts lead back to the newest message.
 */
#include "app/screens/content/TipsController.h"

#include "app/model/core/AppStatus.h"
#include "app/model/server/Quovis.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/services/Services.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

constexpr const char* olderPicture = "tip_bt.png";

}

std::shared_ptr<TipsController> TipsController::create()
{
    // Two steps, because init uses shared_from_this, which works only once a shared_ptr owns the
    // screen.
    auto screen = std::shared_ptr<TipsController>(new TipsController());
    screen->init();
    return screen;
}

void TipsController::init()
{
    m_i = 0;
    m_total = 0;
    m_GravityRange = 0;
    m_ThisPage = false;
    // Must be read before view() below, since loadView copies it into the name label.
    m_name = AppStatus::singtonAppStatus()->UName();
    auto self = std::static_pointer_cast<TipsController>(shared_from_this());
    std::weak_ptr<TipsController> weak = self;
    // The weak capture keeps the subscription from holding the screen alive.
    platform::NotificationCenter::defaultCenter().addObserver(self, "ReflashTips", [weak](const std::any&) {
        if (auto screen = weak.lock())
            screen->ReflashTips();
    });
    // Loads the view now, so that the text, button and indicator exist before a reading or a
    // notification can reach them.
    view();
    m_receiver = asAccelerometerDelegate();
    auto& accelerometer = platform::Services::shared().accelerometer();
    accelerometer->setUpdateInterval(accelerometerInterval);
    accelerometer->setDelegate(m_receiver);
}

TipsController::~TipsController()
{
    m_ThisPage = false;
    // Only while this screen still receives the readings: a newer tips screen may have
    // taken them over, and an older one going late must not stop them.
    platform::Services::shared().accelerometer()->resignDelegate(m_receiver);
}

std::weak_ptr<platform::AccelerometerDelegate> TipsController::asAccelerometerDelegate()
{
    // Shares ownership with the screen but points at its delegate base, so the weak result expires
    // with the screen.
    return std::shared_ptr<platform::AccelerometerDelegate>(shared_from_this(), static_cast<platform::AccelerometerDelegate*>(this));
}

void TipsController::loadView()
{
    auto root = ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight });
    root->setBackgroundColor(ui::Color::white());
    setView(root);

    auto bg = ui::ImageView::create({ 0, 0, 320, 367 });
    bg->setImageNamed("tip_bg.png");
    bg->setTag(backgroundTag);
    root->addSubview(bg);

    auto name = ui::Label::create({ 100, 110, 100, 30 }, m_name);
    name->setFont(ui::Font::boldSystemFont(22));
    name->setBackgroundColor(ui::Color::clear());
    root->addSubview(name);

    m_older = ui::Button::createWithPicture({ -15, 130, 60, 100 }, olderPicture);
    m_older->setBackgroundColor(ui::Color::clear());
    m_older->setTag(olderButtonTag);
    m_older->onTap = ui::weakAction(std::static_pointer_cast<TipsController>(shared_from_this()), &TipsController::PreviousTips);
    root->addSubview(m_older);

    m_text = ui::TextView::create({ 90, 145, 160, 105 });
    m_text->setEditable(false);
    m_text->setFont(ui::Font::boldSystemFont(15));
    m_text->setBackgroundColor(ui::Color::clear());
    m_text->setShowsVerticalScrollIndicator(false);
    m_text->setContentInset({ -4, -8, 0, 0 });
    m_text->setTag(textTag);
    root->addSubview(m_text);

    m_aiv = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_aiv->setCenter({ 160, 181 });
    m_aiv->setHidden(true);
    root->addSubview(m_aiv);
}

void TipsController::viewWillAppear(bool)
{
    // Has to come before the post at the end: ReflashTips returns at once while this flag is
    // false.
    m_ThisPage = true;
    auto status = AppStatus::singtonAppStatus();
    status->checkUerInfo();
    Quovis::Registration(status->UMail(), status->UToken());
    platform::NotificationCenter::defaultCenter().post("ReflashTips");
}

// An index past the end shows an empty text instead of reading outside the array.
void TipsController::showMessage(std::size_t index)
{
    m_text->setText(index < m_array_msg.size() ? m_array_msg[index] : std::string());
    // The previous message may have been scrolled, so the new one is put back to its start.
    m_text->setScrollOffset(0);
}

void TipsController::resetOlderButton()
{
    m_older->setHidden(m_array_msg.size() == 1);
    m_older->setImageNamed(olderPicture);
}

void TipsController::ReflashTips()
{
    if (!m_ThisPage)
        return;
    // Keeps the screen alive through the blocking download and the work after it.
    auto self = shared_from_this();
    m_aiv->setHidden(false);
    m_aiv->startAnimating();
    // Blocks until the download is done; what pushmsg holds is shown either way.
    Quovis::DownloadAlertMessage(AppStatus::singtonAppStatus()->UMail());
    m_array_msg = Quovis::TArray();
    // The list has just been replaced, so an old index could point at another message or past the
    // end.
    m_i = 0;
    if (!m_array_msg.empty()) {
        showMessage(0);
        resetOlderButton();
    } else {
        m_text->setText(noMessages);
        m_older->setHidden(true);
    }
    // The text is already set but stays hidden under the indicator until RemoveAIV runs, 2 seconds
    // later.
    m_text->setHidden(true);
    m_older->setHidden(true);
    platform::RunLoop::main().after(indicatorSeconds, ui::weakAction(std::static_pointer_cast<TipsController>(self), &TipsController::RemoveAIV));
}

void TipsController::RemoveAIV()
{
    if (!m_ThisPage)
        return;
    m_aiv->stopAnimating();
    m_aiv->setHidden(true);
    m_text->setHidden(false);
    m_older->setHidden(false);
}

// Steps to the next older message and hides the button on reaching the last. With three messages
// the first tap shows index 1 and keeps the button; the second shows index 2 and hides it, since 2
// + 1 equals the count.
void TipsController::PreviousTips()
{
    const auto count = static_cast<std::int64_t>(m_array_msg.size());
    if (m_i + 1 < count) {
        ++m_i;
        showMessage(static_cast<std::size_t>(m_i));
        m_older->setHidden(m_i + 1 == count);
    } else {
        m_older->setHidden(true);
    }
}

// Despite the name, this jumps to the newest message from wherever the user is; didAccelerate
// calls it for a shake.
void TipsController::NextTips()
{
    m_i = 0;
    if (m_array_msg.empty())
        return;
    showMessage(0);
    resetOlderButton();
}

void TipsController::didAccelerate(const platform::Acceleration& acceleration)
{
    // Seven jolts complete a shake, but the message changes on the reading after the seventh. That
    // reading only resets the count; it is not compared or stored.
    if (m_total >= joltsForShake) {
        m_total = 0;
        NextTips();
        return;
    }
    // The dominant of the two axes the phone moves along when shaken in the hand.
    const float a = static_cast<float>(std::fabs(acceleration.z) > std::fabs(acceleration.x) ? acceleration.z : acceleration.x);
    // Compares with the previous reading, not with rest, so a slow tilt counts nothing. From 0.1
    // to 0.8 is a jolt; from 0.1 to 0.5 is not.
    const float change = a - m_GravityRange;
    if (change > 0.5f || change < -0.5f)
        ++m_total;
    // Stored for quiet readings too, so that the next comparison is with the latest value.
    m_GravityRange = a;
}
