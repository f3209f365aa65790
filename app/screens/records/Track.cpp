/*
 * Shows one day of records as five columns of marks on a scrolling 24-hour timeline, with buttons
 * to change the day and open other screens. A load runs from the store into the time lists
 * (getSqliteSource), then from the lists through TimelineGeometry into the mark columns
 * (updateNote). m_isLoad is the shared gate: it is set before a delayed load and cleared at its
 * end, and taps that arrive meanwhile are dropped. The shown day lives in m_day and is copied to
 * AppStatus when it changes, so that init can start from it again.
 */
#include "app/screens/records/Track.h"

#include "app/screens/records/RecordChangesObserver.h"

#include "app/model/records/RecordKind.h"
#include "app/model/records/RecordTime.h"
#include "app/model/records/TimelineGeometry.h"
#include "app/screens/records/MarkColumn.h"
#include "app/screens/records/RecordChartScreen.h"
#include "app/screens/records/Track_GrowthChart.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/screens/records/Track_Week.h"
#include "app/screens/quicklog/QuickLog.h"
#include "app/screens/kit/BarLook.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"

#include "platform/base/Clock.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// The two picture names are handed to MarkColumn; they point at string literals, so nothing has to
// own them.
struct Column {
    RecordKind kind;
    const char* body;
    const char* head;
};

// Left to right; the tag of column i is 5 + i and its kind's store code is i.
const Column columns[5] = {
    { RecordKind::Sleeping, "record_sleepC.png", "record_sleep.png" },
    { RecordKind::Feeding, "record_feedC.png", "record_feed.png" },
    { RecordKind::Growth, "record_growthC.png", "record_growth.png" },
    { RecordKind::Diapers, "record_diaperC.png", "record_diaper.png" },
    { RecordKind::Others, "record_otherC.png", "record_other.png" },
};

constexpr double columnWidth = 55;
// The hour labels take the 29 points to the left; five columns of 55 then end at 29 + 275 = 304,
// within the scroll view's width of 305.
constexpr double columnLeft = 29;
// Sets the hour labels and the opening offset, while the marks get their places from
// TimelineGeometry; the two scales have to agree or the marks would stand beside the wrong hours.
constexpr double hourHeight = 34;

// The first N day-view columns of a kind's day into `lists`, one text per row, their
// strings reused; none at all when the day could not be read whole.
template <std::size_t N>
void readTimes(const std::string& day, RecordKind kind, const std::array<std::vector<std::string>*, N>& lists)
{
    // Counts the rows read so far and is the index written next. A list left longer by an earlier
    // day is overwritten from the front: with 5 old strings and 3 rows, the first three are
    // assigned and the resize at the end drops the other two.
    std::size_t rows = 0;
    const bool whole = Track_SqliteObject::mySql().eachDayRow(day, static_cast<int>(kind), RecordTables::Columns::DayView, [&](const SqliteStatement& row) {
        for (std::size_t c = 0; c < N; ++c) {
            std::vector<std::string>& list = *lists[c];
            if (rows == list.size())
                list.emplace_back();
            list[rows].assign(row.textView(static_cast<int>(c)));
        }
        ++rows;
    });
    // The lists are cut only after the read has ended, and to nothing if it broke off, so neither
    // a partial day nor the rest of the previous one can show.
    for (std::vector<std::string>* list : lists)
        list->resize(whole ? rows : 0);
}

// Start and end lists of a period kind, sorted by start, equal starts in the store's order.
void readPeriods(const std::string& day, RecordKind kind, std::vector<std::string>& starts, std::vector<std::string>& ends)
{
    // Scratch lists kept per thread, so their strings' memory serves the next call too. Both come
    // out of readTimes with the same length, which lets one order index them both.
    thread_local std::vector<std::string> readStarts, readEnds;
    readTimes<2>(day, kind, { &readStarts, &readEnds });
    const std::vector<std::size_t> order = RecordTime::orderByTime(readStarts);
    starts.resize(order.size());
    ends.resize(order.size());
    // order[k] is the place in the store's order of the k-th start: starts at 14:00 and 9:00 give
    // the order 1, 0. Swapping instead of copying leaves the old strings in the scratch lists for
    // reuse; it works because each index is taken once.
    for (std::size_t k = 0; k < order.size(); ++k) {
        starts[k].swap(readStarts[order[k]]);
        ends[k].swap(readEnds[order[k]]);
    }
}

}

std::shared_ptr<Track> Track::create()
{
    // init runs here and not in the constructor because loadView calls shared_from_this, which
    // needs the shared owner to exist already.
    auto screen = std::shared_ptr<Track>(new Track());
    screen->init();
    return screen;
}

std::string Track::hourLabelText(int k)
{
    if (k <= 0 || k > 24)
        return {};
    // The hour 0 of the 12-hour clock is written as 12: 12 gives 12:00 PM, 13 gives 1:00 PM, and
    // 24, the end of the day, gives 12:00 AM. The start of the day, 0, has no text.
    const int hour = k % 12 == 0 ? 12 : k % 12;
    const bool pm = k >= 12 && k < 24;
    return std::to_string(hour) + ":00 " + (pm ? "PM" : "AM");
}

std::string Track::dayLabelText() const
{
    // The label exists only once loadView has run; before that the text is empty.
    return m_day.m_dateLable ? m_day.m_dateLable->text() : std::string();
}

void Track::init()
{
    // Comes first, since loadView already asks the store object for the header's text.
    Database::createEditableCopyOfDatabaseIfNeeded();
    m_isLoad.set();
    m_day.m_date = AppStatus::singtonAppStatus()->getCurrentDate();
    setTitle("宝宝记录");
    // Called for its effect: it brings about loadView, which makes the day label, the spinner and
    // the scroll view that the following lines use.
    view();
    m_day.step(DayStepper::Same);
    m_wait->startAnimating();
    // Opens at the present hour (half an hour above it in sight), not at midnight.
    const double y = platform::Clock::shared()->localNow().hour * hourHeight - hourHeight / 2;
    m_scroll->setContentOffset({ 0, std::clamp(y, 0.0, TimelineGeometry::contentHeight - m_scroll->frame().height) });
}

void Track::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    auto self = std::static_pointer_cast<Track>(shared_from_this());
    observeRecordChanges(self, &Track::recordsChanged);

    auto status = AppStatus::singtonAppStatus();
    m_header.addTo(*root, BabyHeader::Layout::Home);
    // Written once, when the view is built; LoadDateSource does not renew it.
    m_header.setTexts(status->BNick(), Track_SqliteObject::mySql().calculateDate(status->BBirthDay()), {});

    m_day.m_dateLable = ui::Label::create({ 90, 90, 150, 15 });
    m_day.m_dateLable->setFont(ui::Font::systemFont(14));
    m_day.m_dateLable->setTextAlignment(ui::TextAlignment::Center);
    m_day.m_dateLable->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(m_day.m_dateLable);
    auto previous = ui::Button::createWithPicture({ 42, 87, 25, 25 }, "feed_bt_lef.png");
    previous->setTag(PreviousDay);
    previous->onTap = ui::weakAction(self, &Track::pressedHomepage, int(PreviousDay));
    root->addSubview(previous);
    m_day.m_nextButton = ui::Button::createWithPicture({ 255, 87, 25, 25 }, "feed_bt_rig.png");
    m_day.m_nextButton->setTag(NextDay);
    m_day.m_nextButton->onTap = ui::weakAction(self, &Track::pressedHomepage, int(NextDay));
    root->addSubview(m_day.m_nextButton);

    m_scroll = ui::ScrollView::create({ 15, 116, 305, 250 });
    m_scroll->setContentSize({ 305, TimelineGeometry::contentHeight });
    for (int k = 0; k <= 24; ++k) {
        // Each label starts 17 above its hour's line and is 21 high, so it reaches just past it:
        // for 9 o'clock the label runs from 289 to 310 and the line is at 306.
        auto label = ui::Label::create({ 0, hourHeight * k - 17, 29, 21 }, hourLabelText(k));
        label->setFont(ui::Font::systemFont(9));
        label->setNumberOfLines(2);
        label->setLineBreakMode(platform::LineBreak::WordWrap);
        label->setAdjustsFontSizeToFitWidth(true);
        m_scroll->addSubview(label);
    }
    for (int i = 0; i < 5; ++i) {
        auto button = ui::Button::create({ columnLeft + columnWidth * i, 0, columnWidth, TimelineGeometry::contentHeight });
        // The tag carries the column to pressedSubview, while i itself is the index in m_columns
        // and m_marks; updateNote relies on that order when it fills the columns.
        button->setTag(FirstColumn + i);
        button->setClipsToBounds(true);
        button->onTap = ui::weakAction(self, &Track::pressedSubview, FirstColumn + i);
        auto marks = MarkColumn::create({ 0, 0, columnWidth, TimelineGeometry::contentHeight }, columns[i].body, columns[i].head);
        button->addSubview(marks);
        m_scroll->addSubview(button);
        m_columns[static_cast<std::size_t>(i)] = button;
        m_marks[static_cast<std::size_t>(i)] = marks;
    }
    root->addSubview(m_scroll);

    m_wait = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_wait->setCenter({ 160, 240 });
    root->addSubview(m_wait);

    navigationItem().setHidesBackButton(true);
    auto back = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "return_bt_left.png");
    back->setTag(Back);
    back->onTap = ui::weakAction(self, &Track::pressedHomepage, int(Back));
    // The quick log beside 返回, so the right keeps the chart buttons.
    auto left = ui::View::create({ 0, 0, 112, 26 });
    back->setFrame({ 0, 1, 44, 24 });
    left->addSubview(back);
    auto quick = ui::Button::create({ 48, 1, 64, 24 });
    quick->setTag(QuickLogButton);
    quick->setTitle(QuickLog::title);
    quick->setTitleFont(ui::Font::boldSystemFont(12));
    quick->setTitleColor(ui::Color::white());
    quick->setBackgroundColor(BarLook::pink);
    quick->setCornerRadius(12);
    quick->onTap = ui::weakAction(self, &Track::openQuickLog);
    left->addSubview(quick);
    navigationItem().setLeftView(left);

    // The right of the navigation bar holds nothing else: the chart, the week and the pattern open there.
    auto right = ui::View::create({ 0, 0, 108, 26 });
    // Each entry pairs a title with the method it opens. The buttons are 34 wide and 37 apart, so
    // the last ends at 74 + 34 = 108, the width of the view holding them; another entry needs a
    // wider view.
    const struct {
        int tag;
        const char* title;
        void (Track::*open)();
        double x;
    } entries[] = { { GrowthChart, "曲线", &Track::openGrowthChart, 0 }, { Week, "一周", &Track::openWeek, 37 }, { Pattern, "规律", &Track::openPattern, 74 } };
    for (const auto& entry : entries) {
        auto button = ui::Button::create({ entry.x, 1, 34, 24 });
        button->setTag(entry.tag);
        button->setTitle(entry.title);
        button->setTitleFont(ui::Font::boldSystemFont(13));
        // Pink pills with white titles, as the picture buttons of the bar (添加, 保存) are.
        button->setTitleColor(ui::Color::white());
        button->setBackgroundColor(BarLook::pink);
        button->setCornerRadius(12);
        button->onTap = ui::weakAction(self, entry.open);
        right->addSubview(button);
    }
    navigationItem().setRightView(right);
}

void Track::openGrowthChart()
{
    // A tap during a load is dropped, not kept for later. The other open methods begin with the
    // same test.
    if (m_isLoad.isBusy())
        return;
    if (auto stack = navigationController())
        stack->pushViewController(Track_GrowthChart::create(), false);
}

void Track::openPattern()
{
    if (m_isLoad.isBusy())
        return;
    if (auto stack = navigationController())
        stack->pushViewController(Track_Pattern::create(), false);
}

void Track::openQuickLog()
{
    if (m_isLoad.isBusy())
        return;
    // Over the whole screen; dismissed, the record home appears again and reads the day anew.
    presentViewController(QuickLog::create(), false);
}

void Track::openWeek()
{
    if (m_isLoad.isBusy())
        return;
    auto week = Track_Week::create(m_day.m_date);
    // The week screen keeps this handler, so it holds the track weakly: a shared pointer would
    // keep the track alive for as long as the week screen lives.
    std::weak_ptr<Track> weak = std::static_pointer_cast<Track>(shared_from_this());
    week->onDayChosen = [weak](const DateFields& day) {
        auto track = weak.lock();
        if (!track)
            return;
        // The day is changed before the pop, so that the load started when this screen appears
        // again reads the chosen day.
        track->showDay(day);
        if (auto stack = track->navigationController())
            stack->popToViewController(track, false);
    };
    if (auto stack = navigationController())
        stack->pushViewController(week, false);
}

void Track::showDay(const DateFields& day)
{
    // Changes the date and its label but reads no records; that is left to the load that
    // viewWillAppear starts.
    m_day.m_date = day;
    m_day.step(DayStepper::Same);
    AppStatus::singtonAppStatus()->setCurrentDate(m_day.m_date);
}

void Track::viewWillAppear(bool)
{
    // Set before the delay begins, so that no tap gets in between now and the load; LoadDateSource
    // clears it.
    m_isLoad.set();
    m_wait->startAnimating();
    BusyGuard::later(std::static_pointer_cast<Track>(shared_from_this()), loadDelay, [](Track& track) { track.LoadDateSource(); });
}

void Track::recordsChanged(const RecordChanges& changes)
{
    // The kinds are tested against the shown day only. The first hit is enough, since one load
    // reads all five kinds again, and changes to other days cost nothing.
    for (int kind = 0; kind < 5; ++kind)
        if (changes.touches(kind, m_day.dayText())) {
            LoadDateSource();
            return;
        }
}

void Track::LoadDateSource()
{
    // The order matters: updateNote draws from the lists that getSqliteSource fills, and the gate
    // opens only when the columns match the day.
    getSqliteSource();
    updateNote();
    m_isLoad.clear();
}

void Track::getSqliteSource()
{
    const std::string day = m_day.dayText();
    // Kinds with a start and an end need their pairs kept together and sorted; the others take a
    // single column and stay in the store's order.
    readPeriods(day, RecordKind::Sleeping, m_sleep_startTime, m_sleep_endTime);
    readTimes<1>(day, RecordKind::Feeding, { &m_feed_Time });
    readTimes<1>(day, RecordKind::Growth, { &m_growth_Time });
    readTimes<1>(day, RecordKind::Diapers, { &m_diaper_Time });
    readPeriods(day, RecordKind::Others, m_other_startTime, m_other_endTime);
}

void Track::updateNote()
{
    // The spans of each column, their lists reused from one day to the next.
    thread_local std::vector<MarkColumn::Span> spans;
    // Both helpers clear and return the same list, so a result holds only until the next call and
    // must go to setMarks at once. Pairs for which barSpan gives no span are left out.
    auto bars = [](const std::vector<std::string>& starts, const std::vector<std::string>& ends) -> std::vector<MarkColumn::Span>& {
        spans.clear();
        for (std::size_t i = 0; i < starts.size() && i < ends.size(); ++i)
            if (auto span = TimelineGeometry::barSpan(starts[i], ends[i]))
                spans.push_back(*span);
        return spans;
    };
    auto marks = [](const std::vector<std::string>& times) -> std::vector<MarkColumn::Span>& {
        spans.clear();
        for (const auto& time : times)
            if (auto span = TimelineGeometry::markSpan(time))
                spans.push_back(*span);
        return spans;
    };
    // Sleep and others are drawn as bars from start to end, the three kinds between them as single
    // marks. The indexes are those of the columns table.
    m_marks[0]->setMarks(bars(m_sleep_startTime, m_sleep_endTime));
    m_marks[1]->setMarks(marks(m_feed_Time));
    m_marks[2]->setMarks(marks(m_growth_Time));
    m_marks[3]->setMarks(marks(m_diaper_Time));
    m_marks[4]->setMarks(bars(m_other_startTime, m_other_endTime));
    m_wait->stopAnimating();
}

void Track::pressedHomepage(int tag)
{
    if (m_isLoad.isBusy())
        return;
    m_isLoad.set();
    if (tag == Back) {
        // onLeave may release the last outside owner of this screen; the extra pointer keeps it
        // alive until the method has returned.
        auto keep = shared_from_this();
        m_isLoad.clearAfter(BusyGuard::clearDelay);
        auto status = AppStatus::singtonAppStatus();
        status->setM_vvvv(nullptr);
        status->setM_buyaoxiejiafangfa(false);
        if (onLeave)
            onLeave();
        return;
    }
    m_wait->startAnimating();
    // Any tag other than NextDay and Back counts as a step backwards. The date moves now and the
    // load comes after a delay, so it reads the new day.
    m_day.step(tag == NextDay ? DayStepper::Next : DayStepper::Previous);
    BusyGuard::later(std::static_pointer_cast<Track>(shared_from_this()), BusyGuard::workDelay, [](Track& track) { track.LoadDateSource(); });
    AppStatus::singtonAppStatus()->setCurrentDate(m_day.m_date);
}

void Track::pressedSubview(int tag)
{
    if (m_isLoad.isBusy())
        return;
    // Left set on purpose of the flow: the load that follows the next appearance clears it, and
    // until then a second tap cannot open another list.
    m_isLoad.set();
    // The callback gets the button's tag, FirstColumn plus the column, and not the bare store
    // code.
    if (onOpenKind)
        onOpenKind(tag);
}

std::size_t Track::markCount(int column) const
{
    // Counts the marks the column holds, which can be fewer than the day's records, since
    // updateNote leaves out times without a span. The column must be 0 to 4.
    return m_marks[static_cast<std::size_t>(column)]->marks().size();
}
