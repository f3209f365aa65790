/*
 * Drives the record screens of the headless app the way a person would, by taps, typing and picked
 * dates, then checks what the screens show and which rows reach the local database. Each test
 * launches with a baby, opens the record home, and mostly goes on to a day list and its editor.
 * What an editor saves is read back twice, through SQL and through the list's row texts. The tests
 * cover periods cut into day pieces, the diaper colour list, growth's number fields, titles, tab
 * changes and the upload. Time moves only when the host advances it, so delays must be stepped
 * past before the next tap.
 */
#include "tests/app/screens/records/RecordScreenHarness.h"

#include "app/screens/records/MarkColumn.h"

#include "app/screens/records/Track_DiaperSubview.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include "tests/support/BackendProcess.h"

using velnor::test::BackendProcess;
using velnor::test::RecordScreenHarness;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds to the harness what records of a period and diaper records need: picking a date through a
// row, reading rows with their pictures, and reading the bars of the record home.
class RecordKinds : public RecordScreenHarness {
protected:
    // Column tags of the record home: store code + 5.
    static constexpr int sleepColumn = 5, growthColumn = 7, diaperColumn = 8, otherColumn = 9;

    // All moments lie in 2026, the year of the harness's launch day, so a test names only month,
    // day, hour and minute.
    static double at(int month, int day, int hour, int minute)
    {
        return platform::calendar::toEpoch({ 2026, month, day, hour, minute });
    }

    // Shows a row's picker, turns it to `when` and hides it again. The top of the row is
    // tapped: an open picker may cover its lower part.
    void pick(int rowTag, double when)
    {
        // The ASSERTs here end only this helper, not the test that called it; the test then goes
        // on and fails at its next check.
        auto row = visible<RecordEditor>()->view()->viewWithTag(rowTag);
        ASSERT_TRUE(row);
        const ui::Rect frame = row->frameInWindow();
        // The height is 5 below the row's top edge rather than its middle, and the closing tap
        // uses the same point.
        ASSERT_TRUE(host().tap(frame.x + frame.width / 2, frame.y + 5));
        ASSERT_TRUE(host().events().pickDate(when));
        // This tap must follow the pick: hiding the picker is what carries its date into the row,
        // as the tests of dateRowText show.
        ASSERT_TRUE(host().tap(frame.x + frame.width / 2, frame.y + 5));
    }

    // Rows of these kinds carry pictures (the diaper colour) beside their labels.
    std::vector<std::string> rowTexts(RecordDayList& list, int row) { return RecordScreenHarness::rowTexts(list, row, RowContent::LabelsAndPictures); }

    // The record home's marks of a column on the day it shows.
    static std::vector<std::pair<double, double>> marks(const Track& track, int column)
    {
        std::vector<std::pair<double, double>> out;
        // The column here counts from 0, unlike the tags, so sleep is 0 here and 5 as a tag. A
        // full day is 816 high, which makes an hour 34.
        for (const auto& mark : track.marks(column)->marks())
            out.emplace_back(mark.y, mark.height);
        return out;
    }
};

TEST_F(RecordKinds, SleepAcrossDaysIsStoredPerDayAndDrawnOnEveryDay)
{
    launchWithBaby();
    auto home = openHome();
    ASSERT_TRUE(home);
    // Two steps left take the home from the launch day, the 18th, to the 16th. The day has to be
    // set before the list is opened, as the list and the new record take it over.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(host().tapPicture("feed_bt_lef.png"));
        host().advance(0.2);
    }
    auto list = openList(sleepColumn);
    ASSERT_TRUE(list);
    EXPECT_EQ(stack().back(), "Track_Sleep");
    EXPECT_EQ(list->title(), "睡眠");
    EXPECT_EQ(host().top().tabSelected, 0);

    // Shown on the 16th: 16th 22:00 to 18th 05:00 gives the 17th its whole day too.
    auto editor = openAdd();
    ASSERT_TRUE(editor);
    EXPECT_EQ(stack().back(), "Track_SleepSubview");
    pick(RecordEditor::DateRow, at(12, 16, 22, 0));
    pick(RecordEditor::EndRow, at(12, 18, 5, 0));
    typeInto(RecordEditor::Remark, "夜里");
    save();
    // RecordID order shows how the period is written: the first day's piece, then the last day's,
    // and the whole days between them after that. A piece that runs on into the next day ends at
    // 23:59, and one that began earlier starts at 00:00. Each piece repeats the remark.
    EXPECT_EQ(rows("SELECT Date, StartTime, EndTime, Content, Action, flag FROM Sleeping ORDER BY RecordID"),
        (Rows { { "2026-12-16", "22:00", "23:59", "夜里", "A", "0" }, { "2026-12-18", "00:00", "05:00", "夜里", "A", "0" },
            { "2026-12-17", "00:00", "23:59", "夜里", "A", "0" } }));
    ASSERT_EQ(list->rows().size(), 1u);
    // The list shows the three pieces as the one sleep they are.
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "22:00 – 05:00", "31小时0分钟", "夜里" }));
    EXPECT_EQ(list->tableHeight(), 80 + 30);

    // A refused period keeps the editor and stores nothing.
    editor = openAdd();
    ASSERT_TRUE(editor);
    // The end lies 15 minutes before the start on the same day, so the period is refused.
    pick(RecordEditor::DateRow, at(12, 16, 23, 0));
    pick(RecordEditor::EndRow, at(12, 16, 22, 45));
    ASSERT_TRUE(host().tapTag(RecordEditor::Save));
    host().advance(0.2);
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "日期输入有误！");
    EXPECT_EQ(alert->message, "请重新输入");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "返回" });
    ASSERT_TRUE(host().alertPressText("返回"));
    EXPECT_EQ(stack().back(), "Track_SleepSubview");
    // Still the three pieces of the first sleep.
    EXPECT_EQ(rows("SELECT count(*) FROM Sleeping"), (Rows { { "3" } }));
    ASSERT_TRUE(host().tapPicture("return_bt_left.png"));
    host().advance(2.2);

    // Only the remark changes: the head keeps 23:59.
    editor = openEdit(*list, 0);
    ASSERT_TRUE(editor);
    typeInto(RecordEditor::Remark, "!");
    save();
    // Typing adds to the remark that is already there. RecordID 1 is the piece of the 16th; its
    // action goes from A to E while its times stay as they were.
    EXPECT_EQ(rows("SELECT Date, StartTime, EndTime, Content, Action FROM Sleeping WHERE RecordID = 1"),
        (Rows { { "2026-12-16", "22:00", "23:59", "夜里!", "E" } }));

    // Back on the record home, every covered day shows its bar.
    host().advance(2.2);
    ASSERT_TRUE(host().tapPicture("return_bt_left.png"));
    host().advance(Track::loadDelay + 0.1);
    // The pointer is fetched again because leaving the list can bring up a new home object; the
    // old one would show outdated marks.
    home = visible<Track>();
    ASSERT_TRUE(home);
    using Marks = std::vector<std::pair<double, double>>;
    // The home is still on the 16th. At 34 an hour, 22:00 lies at 22 × 34 = 748 and the two hours
    // to midnight are 68 high, so the bar reaches 816, the bottom of the day, although the piece
    // is stored as ending at 23:59.
    EXPECT_EQ(marks(*home, 0), (Marks { { 748, 68 } }));
    ASSERT_TRUE(host().tapPicture("feed_bt_rig.png"));
    host().advance(0.2);
    // The 17th is asleep from end to end, so its bar fills the whole column.
    EXPECT_EQ(marks(*home, 0), (Marks { { 0, 816 } }));
    ASSERT_TRUE(host().tapPicture("feed_bt_rig.png"));
    host().advance(0.2);
    // On the 18th the bar runs from the top to 05:00, which is 5 × 34 = 170.
    EXPECT_EQ(marks(*home, 0), (Marks { { 0, 170 } }));
}

TEST_F(RecordKinds, OtherEntriesCarryTheirTitleIntoEveryPiece)
{
    launchWithBaby();
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapPicture("feed_bt_lef.png"));
    host().advance(0.2);
    auto list = openList(otherColumn);
    ASSERT_TRUE(list);
    EXPECT_EQ(stack().back(), "Track_Others");

    auto editor = openAdd();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    // The picker is left open on purpose instead of using pick(), since the next step checks that
    // focusing a text field closes it and keeps its date.
    ASSERT_TRUE(host().events().pickDate(at(12, 17, 22, 0)));
    // The title field hides the picker and sets its row from it.
    typeInto(48, "散步");
    EXPECT_TRUE(editor->datePicker(0)->isHidden());
    EXPECT_EQ(editor->dateRowText(0), "12月17日22时00分");
    // The title field needs no shift of the view; the fields of the growth and diaper editors do
    // move it up.
    EXPECT_EQ(editor->view()->frame().y, 0);
    // The field holds 20 characters, not bytes: two Chinese characters are already in it, so only
    // 18 of these 20 are kept.
    ASSERT_TRUE(host().type(std::string(20, 'x')));
    EXPECT_EQ(platform::text::length(editor->field(48)->text()), 20u);
    ASSERT_TRUE(host().pressReturn());
    pick(RecordEditor::EndRow, at(12, 18, 1, 0));
    EXPECT_EQ(editor->dateRowText(1), "12月18日01时00分");
    save();
    const std::string title = "散步" + std::string(18, 'x');
    // Both day pieces carry the full title, so either of them can be shown by itself on its own
    // day.
    EXPECT_EQ(rows("SELECT Date, Title, StartTime, EndTime, Action FROM Others ORDER BY RecordID"),
        (Rows { { "2026-12-17", title, "22:00", "23:59", "A" }, { "2026-12-18", title, "00:00", "01:00", "A" } }));
    ASSERT_EQ(list->rows().size(), 1u);
    // Unlike sleep, the list shows just the 17th's piece, with its stored end of 11:59pm and not
    // the real end at 01:00. Times are in the 12-hour form here, and the last text is the empty
    // remark.
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { title, "10:00pm", "11:59pm", "" }));
}

// A person closes a picker by tapping its row where the row's text is; no picker may lie
// over a date row, or that tap would turn a wheel and change the time.
TEST_F(RecordKinds, ATapOnAPeriodsDateRowClosesItsPickerAndKeepsThePickedTime)
{
    launchWithBaby();
    ASSERT_TRUE(openHome());
    // Sleep and other are the two kinds tested here whose editor has an end row as well as a start
    // row.
    for (int column : { sleepColumn, otherColumn }) {
        auto list = openList(column);
        ASSERT_TRUE(list) << column;
        auto editor = openAdd();
        ASSERT_TRUE(editor) << column;
        EXPECT_EQ(editor->dateRowText(1), "12月18日09时00分") << "a period's rows open with two-digit hours and minutes";
        for (int row : { RecordEditor::DateRow, RecordEditor::EndRow }) {
            // Maps the row tag to the index that datePicker and dateRowText use: 0 for the start,
            // 1 for the end.
            const std::size_t index = row == RecordEditor::DateRow ? 0 : 1;
            ASSERT_TRUE(host().tapTag(row));
            ASSERT_FALSE(editor->datePicker(index)->isHidden()) << column << " " << row;
            // The start becomes 01:00 and the end 02:00, both different from the opening 09:00, so
            // a picked time that was lost would show. The end also stays after the start, which
            // saving requires.
            ASSERT_TRUE(host().events().pickDate(at(12, 18, 1 + static_cast<int>(index), 0)));
            ASSERT_TRUE(host().tapTag(row));
            EXPECT_TRUE(editor->datePicker(index)->isHidden()) << column << " " << row;
            EXPECT_EQ(editor->dateRowText(index), index == 0 ? "12月18日01时00分" : "12月18日02时00分") << column << " " << row;
        }
        save();
        EXPECT_EQ(list->rows().size(), 1u) << column;
        // Shows that the time in the row is also the one stored, not just displayed.
        EXPECT_EQ(list->rows().at(0).value("EndTime"), "02:00") << column;
        ASSERT_TRUE(host().tapPicture("return_bt_left.png"));
        // The next round taps a column of the home, so the home must have finished loading.
        host().advance(Track::loadDelay + 0.1);
    }
}

TEST_F(RecordKinds, DiaperColoursComeFromTheSwatchList)
{
    launchWithBaby();
    sql(std::string("INSERT INTO Diapers (Date, Time, Color) VALUES ('") + today + "', '06:00', '7');");
    ASSERT_TRUE(openHome());
    auto list = openList(diaperColumn);
    ASSERT_TRUE(list);
    EXPECT_EQ(stack().back(), "Track_Diaper");
    // Tabs are not numbered like the columns: the diaper tag 8 less 5 gives 3, but its tab is 2.
    EXPECT_EQ(host().top().tabSelected, 2);
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "06:00am", "" })) << "colour 7 shows no picture";

    // Saved without a swatch: colour 0.
    auto editor = std::dynamic_pointer_cast<Track_DiaperSubview>(openAdd());
    // The cast gives null if another kind's editor opened, so this check also proves the right one
    // did.
    ASSERT_TRUE(editor);
    save();
    // A new record without a choice gets colour 0, a real colour with a picture of its own,
    // whereas 7 in the first row has none.
    EXPECT_EQ(rows("SELECT Color FROM Diapers ORDER BY RecordID"), (Rows { { "7" }, { "0" } }));
    EXPECT_EQ(rowTexts(*list, 1), (std::vector<std::string> { "09:00am", "", "diaper_Color_index0.png" }));

    // The drop-down hides a showing picker first; a second tap within 0.6 s is ignored.
    host().advance(1.1);
    editor = std::dynamic_pointer_cast<Track_DiaperSubview>(openEdit(*list, 0));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    // tapTag gives false when there is nothing to tap under that tag, which is how a closed list
    // is recognised.
    EXPECT_FALSE(host().tapTag(Track_DiaperSubview::FirstSwatch + 3)) << "the list starts closed";
    ASSERT_TRUE(host().tapTag(Track_DiaperSubview::DropDown));
    EXPECT_TRUE(editor->datePicker(0)->isHidden());
    EXPECT_EQ(editor->dateRowText(0), "12月18日06时00分");
    EXPECT_TRUE(editor->isSwatchListOpen());
    ASSERT_TRUE(host().tapTag(Track_DiaperSubview::DropDown));
    EXPECT_TRUE(editor->isSwatchListOpen());
    // Moves past the 0.6 s in which taps are ignored; without it the choice of a swatch would be
    // at risk of being dropped too.
    host().advance(0.7);
    ASSERT_TRUE(host().tapTag(Track_DiaperSubview::FirstSwatch + 3));
    EXPECT_FALSE(editor->isSwatchListOpen());
    // The swatch's offset from FirstSwatch is the colour number itself.
    EXPECT_EQ(editor->m_checkColor(), 3);
    host().advance(0.7);
    save();
    EXPECT_EQ(rows("SELECT Color, Action FROM Diapers WHERE RecordID = 1"), (Rows { { "3", "E" } }));

    host().advance(2.2);
    editor = std::dynamic_pointer_cast<Track_DiaperSubview>(openEdit(*list, 0));
    ASSERT_TRUE(editor);
    // The editor starts from the stored colour, so saving again without a choice would keep 3.
    EXPECT_EQ(editor->m_checkColor(), 3);
    ASSERT_TRUE(host().tapTag(Track_DiaperSubview::DropDown));
    ASSERT_TRUE(host().focusTag(RecordEditor::Remark));
    EXPECT_FALSE(editor->isSwatchListOpen());
    // Focusing the remark closes the open list and also moves the whole view up by 135.
    EXPECT_EQ(editor->view()->frame().y, -135);
}

TEST_F(RecordKinds, AStoredColourThatIsNoNumberSurvivesAnEditWithoutASwatch)
{
    launchWithBaby();
    // The colour column holds text, so it can contain a value that is no number.
    sql(std::string("INSERT INTO Diapers (Date, Time, Color, Content) VALUES ('") + today + "', '06:00', 'abc', 'x');");
    ASSERT_TRUE(openHome());
    auto list = openList(diaperColumn);
    ASSERT_TRUE(list);
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "06:00am", "x" })) << "no picture for it";
    auto editor = std::dynamic_pointer_cast<Track_DiaperSubview>(openEdit(*list, 0));
    ASSERT_TRUE(editor);
    // No colour is set at all here, which differs from colour 0. That lets the save leave the
    // stored text alone instead of writing 0 over it.
    EXPECT_FALSE(editor->m_checkColor());
    save();
    EXPECT_EQ(rows("SELECT Color, Content, Action FROM Diapers"), (Rows { { "abc", "x", "E" } }));
}

TEST_F(RecordKinds, GrowthTakesDecimalsAndListsThemWithUnits)
{
    launchWithBaby();
    sql(std::string("INSERT INTO Growth (Date, Time, Height, Weight) VALUES ('") + today + "', '08:00', 'abc', '');");
    ASSERT_TRUE(openHome());
    auto list = openList(growthColumn);
    ASSERT_TRUE(list);
    EXPECT_EQ(stack().back(), "Track_Growth");
    // The unit is simply added to the stored text, number or not, while an empty weight gets no
    // unit.
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "08:00am", "abccm", "", "" }));

    auto editor = openAdd();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->field(45)->keyboardType(), ui::KeyboardType::DecimalPad);
    // The cases run in order and build on each other. The second decimal point in 62.5.1 is
    // dropped and the digit after it is kept; the weight stops at eight characters; the letter is
    // refused and leaves the eight digits of the case before.
    const struct {
        int tag;
        const char* typed;
        const char* kept;
    } cases[] = { { 45, "62.5.1", "62.51" }, { 46, "123456789", "12345678" }, { 46, "a", "12345678" } };
    for (const auto& c : cases) {
        ASSERT_TRUE(host().focusTag(c.tag));
        host().type(c.typed);
        EXPECT_EQ(editor->field(c.tag)->text(), c.kept) << c.typed;
    }
    EXPECT_EQ(editor->view()->frame().y, -140);
    // Several characters at once (a paste) are refused; deleting is always allowed.
    EXPECT_FALSE(editor->field(46)->insertText("12"));
    host().deleteBackward(8);
    EXPECT_EQ(editor->field(46)->text(), "");
    host().type("14");
    ASSERT_TRUE(host().focusTag(45));
    // Removes the final 1 of 62.51, which leaves the 62.5 checked below.
    host().deleteBackward(1);
    save();
    // The newest row is picked out because the one inserted by SQL is in the table as well.
    EXPECT_EQ(rows("SELECT Height, Weight, Action FROM Growth ORDER BY RecordID DESC LIMIT 1"), (Rows { { "62.5", "14", "A" } }));
    EXPECT_EQ(rowTexts(*list, 1), (std::vector<std::string> { "09:00am", "62.5cm", "14lbs", "" }));
}

// The shell names a list as its tab does; back from an editor, the list (and its editor) carry
// the kind's own title, which for feeding and sleep is another word.
TEST_F(RecordKinds, AListShownAgainAfterItsEditorTakesItsKindsOwnTitle)
{
    launchWithBaby();
    // One line per kind: its column, the title the list has when first opened, and the title it
    // has after an editor was closed. They differ for sleep and feeding.
    const struct {
        int column;
        const char* pushed;
        const char* own;
    } kinds[] = {
        { sleepColumn, "睡眠", "睡觉" }, { Track::FirstColumn + 1, "进食", "饮食" }, { growthColumn, "成长", "成长" },
        { diaperColumn, "尿片", "尿片" }, { otherColumn, "其他", "其他" },
    };
    ASSERT_TRUE(openHome());
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.pushed);
        auto list = openList(kind.column);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), kind.pushed);
        auto editor = openAdd();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->title(), kind.own);
        // While the editor is on top the list's own title reads as the word for back, so it has to
        // be set again when the list returns.
        EXPECT_EQ(list->title(), "返回");
        ASSERT_TRUE(host().tapTag(RecordEditor::Back));
        host().advance(2.2);
        EXPECT_EQ(visible<RecordDayList>(), list);
        EXPECT_EQ(list->title(), kind.own);
        // The visible title is a label in the navigation item, separate from title(), and both
        // must change together.
        auto shown = std::dynamic_pointer_cast<ui::Label>(list->navigationItem().titleView());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), kind.own);
        // Back on a new record home, loaded.
        ASSERT_TRUE(host().tapTag(RecordDayList::Back));
        host().advance(Track::loadDelay + 0.1);
        ASSERT_TRUE(visible<Track>());
    }
}

TEST_F(RecordKinds, AKindTabChosenOverAnOpenEditorPopsIt)
{
    launchWithBaby();
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(openList(diaperColumn));
    ASSERT_TRUE(openAdd());
    EXPECT_EQ(stack().back(), "Track_DiaperSubview");
    // Hits the sleep tab. The diaper editor and the list below it both leave the stack, and the
    // sleep list takes their place.
    ASSERT_TRUE(host().tap(AppHarness::tabCentreX(0, 5, 60), 455));
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track_Sleep" }));
    EXPECT_FALSE(AppStatus::singtonAppStatus()->m_buyaoxiejiafangfa());
    EXPECT_FALSE(AppStatus::singtonAppStatus()->m_vvvv());
}

TEST_F(RecordKinds, EveryKindsChangesReachTheServerOnTheNextUpload)
{
    BackendProcess backend;
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret-1", "mama"), 1);
    launchWithBaby();
    ASSERT_TRUE(openHome());
    const struct {
        int column;
        const char* table;
    } kinds[] = { { sleepColumn, "Sleeping" }, { 6, "feeding" }, { growthColumn, "Growth" }, { diaperColumn, "Diapers" }, { otherColumn, "Others" } };
    for (const auto& kind : kinds) {
        // Returns from the list of the previous kind to the home, where the next column can be
        // tapped.
        QuovisLogic::returnLeft_home();
        host().advance(Track::loadDelay + 0.1);
        ASSERT_TRUE(openList(kind.column)) << kind.table;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(openAdd()) << kind.table;
            // Remarks such as Sleeping0 and Sleeping1 name both the table and the record, so each
            // can be recognised on the server.
            typeInto(RecordEditor::Remark, std::string(kind.table) + std::to_string(i));
            save();
            host().advance(1.1);
        }
        auto list = visible<RecordDayList>();
        ASSERT_EQ(list->rows().size(), 2u) << kind.table;
        ASSERT_TRUE(openEdit(*list, 0)) << kind.table;
        typeInto(RecordEditor::Remark, "e");
        save();
        host().advance(2.2);
        expand(*list, 1);
        ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow)) << kind.table;
        ASSERT_TRUE(host().alertPressText("是"));
        host().settle();
        // The deleted record stays in the table, marked D with flag 0, so that the deletion itself
        // can still be uploaded.
        EXPECT_EQ(rows(std::string("SELECT Action, flag FROM ") + kind.table + " ORDER BY RecordID"), (Rows { { "E", "0" }, { "D", "0" } })) << kind.table;
    }

    // The servers are set only after all changes are made, so one upload, started by the app
    // becoming active, has to carry everything.
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_TRUE(host().events().becomeActive());
    ASSERT_TRUE(host().settle());
    // The backend is stopped before its database file is opened here directly.
    backend.stop();
    SqliteDatabase server(backend.dataDir() / "backend.sqlite");
    SqliteStatement s = server.prepare("SELECT kind, content, action FROM activity ORDER BY kind, record_id");
    Rows sent;
    while (s.step())
        sent.push_back({ s.text(0), s.text(1), s.text(2) });
    // Each record arrives once, with its last state: the first was added and then edited before
    // any upload and comes as E with the final remark, and the second comes as D with its remark
    // still on it. The order is by kind letter, then record.
    EXPECT_EQ(sent, (Rows { { "D", "Diapers0e", "E" }, { "D", "Diapers1", "D" }, { "F", "feeding0e", "E" }, { "F", "feeding1", "D" },
                        { "G", "Growth0e", "E" }, { "G", "Growth1", "D" }, { "O", "Others0e", "E" }, { "O", "Others1", "D" },
                        { "S", "Sleeping0e", "E" }, { "S", "Sleeping1", "D" } }));
}

}
