/*
 * Plays a movie on a black screen presented over another one. playOver() sets the address,
 * presents the screen and starts playback; closing goes through the movie player, as done() only
 * tells it to finish and the finish notification leads to playbackFinished(), which dismisses the
 * screen. Without a movie player, playOver() and done() do nothing.
 */
#include "app/screens/tools/Wiki_Player.h"

#include "platform/base/NotificationCenter.h"
#include "platform/services/MoviePlayer.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

std::shared_ptr<Wiki_Player> Wiki_Player::create()
{
    auto player = std::shared_ptr<Wiki_Player>(new Wiki_Player());
    player->m_player = platform::Services::shared().moviePlayer();
    // Called after construction, since shared_from_this() needs the shared pointer made above.
    player->observeFinish();
    return player;
}

void Wiki_Player::observeFinish()
{
    std::weak_ptr<Wiki_Player> weak = std::static_pointer_cast<Wiki_Player>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(weak, platform::MoviePlayer::playbackDidFinishNotification,
        [weak](const std::any&) {
            if (auto self = weak.lock())
                self->playbackFinished();
        });
}

bool Wiki_Player::holdsContent() const
{
    // Either sign is enough: a player whose load state is Unknown still counts as holding content
    // while it presents some.
    return m_player && (m_player->loadState() != platform::MoviePlayer::Unknown || m_player->isPresentingContent());
}

void Wiki_Player::playOver(const std::shared_ptr<ui::ViewController>& presenter, const std::string& address)
{
    if (!m_player || !presenter)
        return;
    // holdsContent() is not checked here; the caller does that first, as the video list does.
    m_player->setContentURL(address);
    m_player->setFullscreen(true);
    presenter->presentViewController(shared_from_this(), true);
    m_player->play();
}

void Wiki_Player::loadView()
{
    // Black behind the movie; the window host draws the playing picture over the whole
    // window. "完成" closes the player where no picture covers it.
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight }));
    view()->setBackgroundColor(ui::Color::black());
    auto doneButton = ui::Button::create({ 8, 8, 60, 30 }, ui::ButtonType::RoundedRect);
    doneButton->setTitle("完成");
    doneButton->onTap = ui::weakAction(std::static_pointer_cast<Wiki_Player>(shared_from_this()), &Wiki_Player::done);
    view()->addSubview(doneButton);
}

void Wiki_Player::done()
{
    if (m_player)
        m_player->finishPlayback(platform::MoviePlayer::FinishReason::UserExited);
}

void Wiki_Player::playbackFinished()
{
    // A finish notification that comes while this screen is not presented is ignored.
    if (presentingViewController())
        dismissViewController(true);
}
