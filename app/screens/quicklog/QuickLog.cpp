/*
 * Turns taps into stored entries and keeps the page in step with them. For an entry, press() calls
 * the log operation belonging to the button's tag and hands the outcome to act(), which offers the
 * undo, rereads the summary through reload() and sets the reminder alarm anew. reload() fills
 * m_summary, and tick() rewrites the clock-dependent texts from that copy before each frame.
 * Colours take a separate path: paint() applies the look chosen by m_night to the widgets that
 * loadView() collected. Both reload() and paint() need a loaded view.
 */
#include "app/screens/quicklog/QuickLog.h"

#include "app/screens/kit/BarLook.h"
#include "app/screens/quicklog/FeedReminderAlarm.h"

#include "app/model/records/store/FeedReminder.h"

#include "platform/base/Clock.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

namespace {

// The screen's root: before each frame it lets the screen set the texts that follow the
// clock, so the timers count without a timer of their own (which would keep the main loop
// from ever coming to rest).
class ClockedView : public ui::View {
public:
    static std::shared_ptr<ClockedView> create(ui::Rect frame) { return std::shared_ptr<ClockedView>(new ClockedView(frame)); }
    std::function<void()> beforeDraw;
    void draw(platform::Canvas& canvas) const override
    {
        if (beforeDraw)
            beforeDraw();
        // Comes after the hook, so a frame is drawn with the texts of its own moment.
        View::draw(canvas);
    }

private:
    explicit ClockedView(ui::Rect frame)
        : View(frame)
    {
    }
};

std::string sinceText(double seconds)
{
    return LiveTimer::durationText(seconds) + "前";
}

double now()
{
    return platform::Clock::shared()->now();
}

}

// The two looks. Night: near black, dim amber text, warm brown buttons, nothing white.
struct QuickLog::Look {
    ui::Color background, panel, text, dim, button, buttonText, accent;

    static Look of(bool night)
    {
        // Both lists are positional and all seven fields have one type, so reordering the fields
        // would swap colours without a compile error.
        if (night)
            return { ui::Color::rgb(0.07, 0.05, 0.04), ui::Color::rgb(0.14, 0.10, 0.07), ui::Color::rgb(0.86, 0.62, 0.40),
                ui::Color::rgb(0.60, 0.44, 0.30), ui::Color::rgb(0.25, 0.16, 0.10), ui::Color::rgb(0.95, 0.68, 0.40),
                ui::Color::rgb(0.80, 0.45, 0.20) };
        return { ui::Color::white(), ui::Color::rgb(1, 0.93, 0.95), ui::Color::rgb(0.2, 0.2, 0.2), ui::Color::rgb(0.45, 0.45, 0.45), BarLook::pink,
            ui::Color::white(), BarLook::pink };
    }
};

std::shared_ptr<QuickLog> QuickLog::create()
{
    auto screen = std::shared_ptr<QuickLog>(new QuickLog());
    screen->setTitle(title);
    // Chosen before the view exists; loadView() ends in paint(), which reads it. The hour is
    // looked at only here, so a page left open past 20:00 or 07:00 keeps its look.
    screen->m_night = isNightHour(platform::Clock::shared()->localNow().hour);
    return screen;
}

bool QuickLog::isNightHour(int hour)
{
    // The range wraps around midnight, hence the "or": 20 to 23 and 0 to 6 are night, while 19 and
    // 7 are day.
    return hour >= 20 || hour < 7;
}

// Gives the button its tag twice: on the widget, where reload() reads it to enable or dim the
// button, and in the tap action, which passes it to press(). Colours are left to paint(), which
// reaches the button through m_buttons.
std::shared_ptr<ui::Button> QuickLog::addButton(ui::View& root, int tag, const std::string& text, ui::Rect frame)
{
    auto button = ui::Button::create(frame);
    button->setTag(tag);
    button->setTitle(text);
    button->setTitleFont(ui::Font::boldSystemFont(18));
    button->setCornerRadius(10);
    // shared_from_this() needs a screen already owned by a shared_ptr, so this can't run from the
    // constructor.
    button->onTap = ui::weakAction(std::static_pointer_cast<QuickLog>(shared_from_this()), &QuickLog::press, tag);
    root.addSubview(button);
    m_buttons.push_back(button);
    return button;
}

std::shared_ptr<ui::Label> QuickLog::addLabel(ui::View& root, ui::Rect frame, double size, bool bold)
{
    auto label = ui::Label::create(frame);
    label->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
    label->setBackgroundColor(ui::Color::clear());
    label->setAdjustsFontSizeToFitWidth(true);
    root.addSubview(label);
    // Only labels listed here get a text colour from paint().
    m_labels.push_back(label);
    return label;
}

void QuickLog::loadView()
{
    auto rootView = ClockedView::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight });
    std::weak_ptr<QuickLog> weak = std::static_pointer_cast<QuickLog>(shared_from_this());
    // The screen holds this view and the view holds the hook, so a strong capture would close a
    // cycle and keep both alive.
    rootView->beforeDraw = [weak] {
        if (auto self = weak.lock())
            self->tick();
    };
    setView(rootView);
    ui::View& root = *rootView;

    addButton(root, Close, "返回", { 6, 6, 60, 32 })->setTitleFont(ui::Font::boldSystemFont(15));
    m_title = addLabel(root, { 74, 8, 110, 28 }, 20, true);
    m_title->setText(title);
    // Switches of the page's own colours: a stock switch would be the brightest thing at night.
    m_nightSwitch = addButton(root, NightSwitch, {}, { 206, 6, 108, 32 });
    m_nightSwitch->setTitleFont(ui::Font::boldSystemFont(15));

    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // Three columns 105 apart: x is 5, 110 and 215, each 100 wide, the same grid as the button
        // rows below.
        auto panel = ui::View::create({ 5 + 105.0 * static_cast<double>(i), 44, 100, 64 });
        panel->setCornerRadius(10);
        root.addSubview(panel);
        m_panels.push_back(panel);
        // The label is a child of the panel, so its frame counts from the panel's corner, leaving
        // a margin of 4 at the sides and 2 above and below.
        m_tiles[i] = addLabel(*panel, { 4, 2, 92, 60 }, 13, true);
        m_tiles[i]->setNumberOfLines(3);
        m_tiles[i]->setTextAlignment(ui::TextAlignment::Center);
    }
    m_nextFeed = addLabel(root, { 5, 110, 310, 20 }, 14, true);
    m_nextFeed->setTextAlignment(ui::TextAlignment::Center);

    m_feeding = addLabel(root, { 8, 132, 304, 18 }, 14, false);
    addButton(root, Left, LiveTimer::left, { 5, 152, 100, 50 });
    addButton(root, Right, LiveTimer::right, { 110, 152, 100, 50 });
    addButton(root, Bottle, LiveTimer::bottle, { 215, 152, 100, 50 });
    addButton(root, Pause, "暂停", { 5, 206, 152, 42 });
    addButton(root, Stop, "停止", { 163, 206, 152, 42 });

    m_sleep = addLabel(root, { 8, 252, 304, 18 }, 14, false);
    addButton(root, SleepStart, "开始睡觉", { 5, 272, 100, 48 });
    addButton(root, Woke, "醒了", { 110, 272, 100, 48 });
    addButton(root, NightWaking, "夜醒", { 215, 272, 100, 48 });

    // The diaper editor's colour swatches; the chosen one is framed.
    for (std::size_t i = 0; i < m_swatches.size(); ++i) {
        const int tag = FirstSwatch + static_cast<int>(i);
        // Five swatches 62 apart, at x 8, 70, 132, 194 and 256. They are built without addButton()
        // and so stay out of m_buttons: paint() gives them no button background and reload() never
        // dims them.
        auto swatch = ui::Button::createWithPicture({ 8 + 62.0 * static_cast<double>(i), 326, 52, 19 }, "diaper_Color_index" + std::to_string(i) + ".png");
        swatch->setTag(tag);
        swatch->onTap = ui::weakAction(std::static_pointer_cast<QuickLog>(shared_from_this()), &QuickLog::press, tag);
        root.addSubview(swatch);
        m_swatches[i] = swatch;
    }
    addButton(root, Wet, "湿", { 5, 350, 100, 50 });
    addButton(root, Dirty, "便", { 110, 350, 100, 50 });
    addButton(root, Both, "都有", { 215, 350, 100, 50 });

    auto reminderLabel = addLabel(root, { 8, 414, 190, 30 }, 14, true);
    reminderLabel->setText("下次喂奶时提醒（22:00-07:00 不响）");
    m_reminderSwitch = addButton(root, ReminderSwitch, {}, { 206, 412, 108, 34 });
    m_reminderSwitch->setTitleFont(ui::Font::boldSystemFont(15));

    // Over the reminder row while an action can be taken back.
    m_undoBar = ui::View::create({ 5, 406, 310, 48 });
    m_undoBar->setCornerRadius(10);
    m_undoLabel = addLabel(*m_undoBar, { 10, 4, 200, 40 }, 14, true);
    m_undoLabel->setNumberOfLines(2);
    addButton(*m_undoBar, UndoButton, "撤销", { 218, 6, 86, 36 });
    m_undoBar->setHidden(true);
    // Added after the reminder row so that it lies on top: the bar spans y 406 to 454 and the
    // switch beneath it 412 to 446.
    root.addSubview(m_undoBar);

    // Has to be last, since it dereferences the labels, switches, swatches and undo bar made
    // above. It also gives the two switches their titles, which were created empty.
    paint();
}

void QuickLog::viewWillAppear(bool)
{
    // loadView() leaves the next-feed line and the enabled states of the buttons unset; they get
    // their first values here.
    reload();
}

void QuickLog::viewWillDisappear(bool)
{
    // Leaving the page ends the offer to take back the last action and cancels its timer.
    hideUndo();
    FeedReminderAlarm::reschedule();
}

void QuickLog::setNight(bool night)
{
    // Kept even when no view is loaded yet; loadView() then paints with it.
    m_night = night;
    if (isViewLoaded())
        paint();
}

void QuickLog::paint()
{
    const Look look = Look::of(m_night);
    view()->setBackgroundColor(look.background);
    for (auto& panel : m_panels)
        panel->setBackgroundColor(look.panel);
    // The general colour goes to every label first and the exceptions follow, so the order
    // matters: the two status lines are dimmed and the next-feed line gets the accent.
    for (auto& label : m_labels)
        label->setTextColor(look.text);
    m_feeding->setTextColor(look.dim);
    m_sleep->setTextColor(look.dim);
    m_nextFeed->setTextColor(look.accent);
    for (auto& button : m_buttons) {
        button->setBackgroundColor(look.button);
        button->setTitleColor(look.buttonText);
    }
    // The bar stands out from the page in both looks.
    m_undoBar->setBackgroundColor(m_night ? ui::Color::rgb(0.22, 0.14, 0.08) : ui::Color::rgb(0.25, 0.25, 0.25));
    m_undoLabel->setTextColor(m_night ? look.text : ui::Color::white());
    // Must follow the button loop: both switches are in m_buttons too, and their on or off colours
    // replace the plain ones.
    paintSwitches();
    // A width of 0 takes the frame off the swatch chosen before, leaving only the one at index
    // m_colour framed.
    for (std::size_t i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setBorder(static_cast<int>(i) == m_colour ? 2 : 0, look.accent);
    // Night pictures dimmed: the swatches are the only pictures on the page.
    for (auto& swatch : m_swatches)
        swatch->setAlpha(m_night ? 0.6 : 1);
}

void QuickLog::paintSwitches()
{
    const Look look = Look::of(m_night);
    // Asked of FeedReminder at each painting, as the screen keeps no copy that could fall behind.
    const bool reminder = FeedReminder::isOn();
    m_nightSwitch->setTitle(m_night ? "夜间：开" : "夜间：关");
    m_reminderSwitch->setTitle(reminder ? "提醒：开" : "提醒：关");
    // On: filled with the button colour; off: only framed.
    for (const auto& [button, on] : { std::pair { m_nightSwitch, m_night }, std::pair { m_reminderSwitch, reminder } }) {
        button->setBackgroundColor(on ? look.button : look.background);
        button->setTitleColor(on ? look.buttonText : look.dim);
        button->setBorder(2, look.button);
    }
}

void QuickLog::reload()
{
    // The one place where the summary is fetched; tick() works from this copy, so a change made
    // elsewhere shows only after the next reload().
    m_summary = m_log.summary(now());
    const bool feeding = m_summary.feedingTimer.has_value();
    const bool sleeping = m_summary.sleepTimer.has_value();
    // Enables only what fits the running timers. With the baby asleep and no feeding, 醒了 and 夜醒
    // are active while 开始睡觉, 暂停 and 停止 are dimmed. The feeding sides fall to the default and stay
    // enabled, so a side can be switched while the timer runs.
    for (auto& button : m_buttons) {
        switch (button->tag()) {
        case Pause:
        case Stop:
            button->setEnabled(feeding);
            break;
        case SleepStart:
            button->setEnabled(!sleeping);
            break;
        case Woke:
        case NightWaking:
            button->setEnabled(sleeping);
            break;
        default:
            break;
        }
        button->setAlpha(button->isEnabled() ? 1 : 0.4);
    }
    // Unlike the tiles, this line is not touched by tick(), so it stands until the next reload().
    m_nextFeed->setText(m_summary.nextFeed ? NextFeed::text(*m_summary.nextFeed, now()) : "下次喂奶：最近24小时喂奶不足3次，暂无估计");
    tick();
}

void QuickLog::tick()
{
    // The labels are null until loadView() has made them.
    if (!isViewLoaded())
        return;
    // Read once, so all texts of a frame refer to the same moment.
    const double t = now();
    const auto& s = m_summary;
    // A running timer takes precedence over the last stored feeding; the sleep tile below follows
    // the same rule.
    if (s.feedingTimer)
        m_tiles[0]->setText("喂奶\n喂奶中 " + LiveTimer::durationText(s.feedingTimer->counted(t)) + "\n" + s.feedingTimer->side());
    else if (s.feeding)
        m_tiles[0]->setText("喂奶\n" + sinceText(t - s.feeding->at) + "\n" + s.feeding->detail);
    else
        m_tiles[0]->setText("喂奶\n还没有记录");
    m_tiles[1]->setText(s.diaper ? "尿片\n" + sinceText(t - s.diaper->at) + "\n" + s.diaper->detail : "尿片\n还没有记录");
    if (s.sleepTimer)
        m_tiles[2]->setText("睡眠\n已睡 " + LiveTimer::durationText(s.sleepTimer->counted(t)));
    else if (s.sleep)
        m_tiles[2]->setText("睡眠\n" + sinceText(t - s.sleep->at) + "\n醒来");
    else
        m_tiles[2]->setText("睡眠\n还没有记录");

    if (!s.feedingTimer)
        m_feeding->setText("喂奶：点左侧、右侧或奶瓶开始计时");
    else
        m_feeding->setText(std::string(s.feedingTimer->isPaused() ? "已暂停 · " : "喂奶中 · ") + s.feedingTimer->side() + " · "
            + s.feedingTimer->foodType(t));
    if (!s.sleepTimer)
        m_sleep->setText("睡眠：宝宝睡着时点开始睡觉");
    else {
        // The count of wakings is added only from the first one on; with none, the line ends after
        // the duration.
        const auto wakings = s.sleepTimer->wakings().size();
        m_sleep->setText("已睡 " + LiveTimer::durationText(s.sleepTimer->counted(t)) + (wakings ? " · 夜醒" + std::to_string(wakings) + "次" : ""));
    }
}

void QuickLog::press(int tag)
{
    // One moment for the whole tap, handed to whichever operation is chosen.
    const double t = now();
    switch (tag) {
    case Close:
        dismissViewController(false);
        return;
    case Left:
        return act(m_log.feed(LiveTimer::left, t));
    case Right:
        return act(m_log.feed(LiveTimer::right, t));
    case Bottle:
        return act(m_log.feed(LiveTimer::bottle, t));
    case Pause:
        return act(m_log.togglePause(t));
    case Stop:
        return act(m_log.stopFeeding(t));
    case SleepStart:
        return act(m_log.startSleep(t));
    case Woke:
        return act(m_log.wake(t));
    case NightWaking:
        return act(m_log.nightWaking(t));
    case Wet:
        return act(m_log.diaper(QuickLogOperations::Diaper::Wet, m_colour, t));
    case Dirty:
        return act(m_log.diaper(QuickLogOperations::Diaper::Dirty, m_colour, t));
    case Both:
        return act(m_log.diaper(QuickLogOperations::Diaper::Both, m_colour, t));
    case UndoButton:
        return takeBack();
    case NightSwitch:
        return setNight(!m_night);
    case ReminderSwitch:
        // The switch is a setting and not an entry, so it bypasses act(): no undo is offered and
        // the records are not read again. Only the two switches need repainting, and the alarm is
        // then set or dropped to match.
        FeedReminder::setOn(!FeedReminder::isOn());
        paintSwitches();
        FeedReminderAlarm::reschedule();
        return;
    default:
        // The upper bound comes from the array size, so tags 75 to 79 pass and 77 selects colour
        // 2. Choosing stores nothing; the colour goes into the next diaper entry. Other unknown
        // tags are ignored.
        if (tag >= FirstSwatch && tag < FirstSwatch + static_cast<int>(m_swatches.size())) {
            m_colour = tag - FirstSwatch;
            paint();
        }
    }
}

void QuickLog::act(const QuickLogOperations::Outcome& outcome)
{
    // Nothing was stored, so there is no undo to offer and the alarm stays as it is. The reload
    // brings the page back to what the log holds before the alert appears.
    if (!outcome.stored) {
        reload();
        ui::Alert::create("", "保存失败：本机未能保存，请再试一次。", {}, "好")->show();
        return;
    }
    // An outcome may come without an undo, and then no bar is raised for it.
    if (outcome.undo)
        offerUndo(*outcome.undo, outcome.said);
    reload();
    FeedReminderAlarm::reschedule();
}

void QuickLog::offerUndo(const QuickLogOperations::Undo& undo, const std::string& said)
{
    // A newer action takes the place of the older one, which can no longer be taken back.
    hideUndo();
    // Copied, because the outcome it belongs to is a temporary that ends with act().
    m_undo = undo;
    m_undoLabel->setText(said);
    m_undoBar->setHidden(false);
    std::weak_ptr<QuickLog> weak = std::static_pointer_cast<QuickLog>(shared_from_this());
    // The screen is held weakly, so a running countdown does not keep a closed page alive.
    m_undoTimer = platform::RunLoop::main().after(undoSeconds, [weak] {
        if (auto self = weak.lock()) {
            // This timer has just fired; dropping its id keeps hideUndo() from cancelling it.
            self->m_undoTimer = 0;
            self->hideUndo();
        }
    });
}

// Ends the offer as a whole: countdown, stored undo and bar. It may be called with no offer open,
// and before the view is loaded, when m_undoBar is still null.
void QuickLog::hideUndo()
{
    if (m_undoTimer)
        platform::RunLoop::main().cancel(m_undoTimer);
    m_undoTimer = 0;
    m_undo.reset();
    if (m_undoBar)
        m_undoBar->setHidden(true);
}

void QuickLog::takeBack()
{
    // press() can be called with the undo tag while no offer is open; nothing happens then.
    if (!m_undo)
        return;
    // A copy is needed because hideUndo() empties m_undo before the log gets to use it.
    const QuickLogOperations::Undo undo = *m_undo;
    hideUndo();
    if (!m_log.undo(undo))
        ui::Alert::create("", "撤销失败：本机未能保存，请再试一次。", {}, "好")->show();
    // Runs whether or not the undo succeeded, so the page and the alarm follow what is stored.
    reload();
    FeedReminderAlarm::reschedule();
}

bool QuickLog::undoShown() const
{
    return m_undoBar && !m_undoBar->isHidden();
}

std::string QuickLog::tileText(std::size_t index) const
{
    // An index of 3 or more, or a view not loaded yet, gives an empty string.
    return index < m_tiles.size() && m_tiles[index] ? m_tiles[index]->text() : std::string();
}

std::string QuickLog::nextFeedText() const
{
    return m_nextFeed ? m_nextFeed->text() : std::string();
}

std::string QuickLog::feedingText() const
{
    return m_feeding ? m_feeding->text() : std::string();
}

std::string QuickLog::sleepText() const
{
    return m_sleep ? m_sleep->text() : std::string();
}

std::string QuickLog::undoText() const
{
    // The label keeps its last text after the bar is hidden, so visibility decides whether it
    // counts.
    return undoShown() ? m_undoLabel->text() : std::string();
}
