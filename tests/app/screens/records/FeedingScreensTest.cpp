/*
 * Runs the feeding list and its editor through the real app and database: tests open the list from
 * the record home, type, pick dates and tap buttons, then compare the screen with the rows in the
 * feeding table. Deleting marks a row with Action 'D' and keeps it, so the table can show what the
 * list no longer does. Rows written by SQL behind an open list appear after initDateSource, and
 * animations or delayed loads need the host's clock advanced before the next step. One test also
 * follows the changes to a server process.
 */
#include "tests/app/screens/records/RecordScreenHarness.h"

#include "app/screens/records/Track_BitandSupSubview.h"
#include "app/screens/records/Track_BiteandSup.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include "tests/support/BackendProcess.h"

using velnor::test::BackendProcess;
using velnor::test::RecordScreenHarness;

namespace {

class FeedingScreens : public RecordScreenHarness {
protected:
    // Gives null when the home does not open, so callers assert the result before using it. The
    // list shows the app's current date, which a test may change between opening the home and
    // opening the list.
    std::shared_ptr<RecordDayList> openFeeding()
    {
        if (!openHome())
            return nullptr;
        return openList(Track::FirstColumn + 1);
    }

    static double at(int year, int month, int day, int hour, int minute)
    {
        return platform::calendar::toEpoch({ year, month, day, hour, minute });
    }

    // RecordID order is the order of insertion, which lets tests tell rows of equal time apart;
    // the list itself sorts by time.
    std::vector<std::vector<std::string>> feeding()
    {
        return rows("SELECT Date, Time, Volume, FoodType, Content, Action, flag FROM feeding ORDER BY RecordID");
    }
};

TEST_F(FeedingScreens, AddEditAndDeleteLandInTheTableAndReachTheServer)
{
    // The account is registered before the app starts, but the app is pointed at this server only
    // near the end, so the edits before that are made with nothing sent.
    BackendProcess backend;
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret-1", "mama"), 1);
    launchWithBaby();
    auto list = openFeeding();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->header().gender(), "女");
    EXPECT_EQ(list->header().age(), "20天");

    auto editor = openAdd();
    ASSERT_TRUE(editor);
    EXPECT_EQ(stack().back(), "Track_BitandSupSubview");
    // This status flag is up while the editor is open and has to drop again once saving closes it.
    EXPECT_TRUE(AppStatus::singtonAppStatus()->m_buyaoxiejiafangfa());
    // The row starts without leading zeros; after the picker has been opened and closed the same
    // moment reads 09时00分.
    EXPECT_EQ(editor->dateRowText(0), "12月18日9时0分");
    // Tag 46 ends up in the Volume column, 45 in FoodType and the remark in Content.
    typeInto(46, "120ml");
    typeInto(45, "母乳");
    typeInto(RecordEditor::Remark, "吃得好");
    save();
    EXPECT_EQ(stack().back(), "Track_BiteandSup");
    EXPECT_FALSE(AppStatus::singtonAppStatus()->m_buyaoxiejiafangfa());
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "09:00am", "120ml", "母乳", "吃得好" }));

    ASSERT_TRUE(openAdd());
    typeInto(46, "60");
    save();
    host().settle();
    // Both new rows carry Action 'A' and flag 0, meaning added and not yet sent.
    EXPECT_EQ(feeding(), (std::vector<std::vector<std::string>> {
                             { today, "09:00", "120ml", "母乳", "吃得好", "A", "0" },
                             { today, "09:00", "60", "", "", "A", "0" },
                         }));

    editor = openEdit(*list, 0);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->field(46)->text(), "120ml");
    EXPECT_EQ(editor->remark()->text(), "吃得好");
    // Typing appends to what the field holds, so "120ml" becomes "120ml0"; the unusual value
    // proves that the stored text was loaded and then changed.
    typeInto(46, "0");
    save();
    // The buttons of a collapsed row do not respond, so the row is expanded before its delete
    // button is tapped.
    expand(*list, 1);
    ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow));
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "是否永久删除这条记录？");
    EXPECT_EQ(alert->message, "");
    EXPECT_EQ(alert->buttons, (std::vector<std::string> { "是", "否" }));
    ASSERT_TRUE(host().alertPressText("是"));
    EXPECT_EQ(list->rows().size(), 1u);
    host().settle();
    // The edit turns 'A' into 'E' and the deletion turns it into 'D', both with flag 0, so both
    // rows still wait to be sent.
    EXPECT_EQ(feeding(), (std::vector<std::vector<std::string>> {
                             { today, "09:00", "120ml0", "母乳", "吃得好", "E", "0" },
                             { today, "09:00", "60", "", "", "D", "0" },
                         }));

    // The next activation sends both to the server.
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_TRUE(host().events().becomeActive());
    ASSERT_TRUE(host().settle());
    // The flag turns to 1 once a row has been sent, for the deleted row as well.
    EXPECT_EQ(rows("SELECT count(*) FROM feeding WHERE flag = 1"), (std::vector<std::vector<std::string>> { { "2" } }));
    // The server process is stopped before its database file is opened here, so the two do not use
    // it at the same time.
    backend.stop();
    SqliteDatabase server(backend.dataDir() / "backend.sqlite");
    SqliteStatement s = server.prepare("SELECT date, time, volume, food_type, content, action FROM activity WHERE kind = 'F' ORDER BY record_id");
    std::vector<std::vector<std::string>> sent;
    while (s.step())
        sent.push_back({ s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5) });
    // The server receives the final state of each record, one row apiece, and the deletion arrives
    // as a row with action 'D' instead of a missing row.
    EXPECT_EQ(sent, (std::vector<std::vector<std::string>> {
                        { today, "09:00", "120ml0", "母乳", "吃得好", "E" },
                        { today, "09:00", "60", "", "", "D" },
                    }));
}

// A save or a deletion the device cannot store (refused here by the database; a full disk or a
// damaged file is refused the same way) says so, and nothing entered or listed is lost.
TEST_F(FeedingScreens, ASaveOrDeleteTheDeviceCannotStoreSaysSoAndLosesNothing)
{
    launchWithBaby();
    // The order matters: the one existing row goes in before the insert trigger is there to refuse
    // it. A deletion is an UPDATE of Action, so the update trigger refuses deletions too.
    sql(std::string("INSERT INTO feeding (Date, Time, Volume) VALUES ('") + today + "', '08:00', '90');"
        + "CREATE TRIGGER refused_add BEFORE INSERT ON feeding BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        + "CREATE TRIGGER refused_change BEFORE UPDATE ON feeding BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        + "CREATE TRIGGER refused_period BEFORE INSERT ON Sleeping BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto list = openFeeding();
    ASSERT_TRUE(list);
    auto editor = openAdd();
    ASSERT_TRUE(editor);
    typeInto(46, "120ml");
    save();
    EXPECT_EQ(alertMessage(), RecordDayList::saveFailedMessage(DatabaseProblem::WriteFailed));
    ASSERT_TRUE(host().alertPress(0));
    // The same editor object is still in front with its text, so the user can try again without
    // retyping.
    EXPECT_EQ(visible<RecordEditor>(), editor);
    EXPECT_EQ(editor->field(46)->text(), "120ml");
    // The editor stays open after a failed save, so it has to be left by hand, and its closing
    // waited for, before the list can be tapped.
    ASSERT_TRUE(host().tapTag(RecordEditor::Back));
    host().advance(1.1);

    expand(*list, 0);
    ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow));
    ASSERT_TRUE(host().alertPressText("是"));
    EXPECT_EQ(alertMessage(), RecordDayList::deleteFailedMessage(DatabaseProblem::WriteFailed));
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(list->rows().size(), 1u);
    // Action is still 'A': the list kept the row because the table did, and a reload would show
    // the same.
    EXPECT_EQ(rows("SELECT Volume, Action FROM feeding"), (std::vector<std::vector<std::string>> { { "90", "A" } }));

    // A period goes through the same check.
    ASSERT_TRUE(host().tapTag(RecordDayList::Back));
    host().advance(1.1);
    // The first column is the sleep list, whose inserts the third trigger refuses.
    ASSERT_TRUE(openList(Track::FirstColumn));
    ASSERT_TRUE(openAdd());
    save();
    EXPECT_EQ(alertMessage(), RecordDayList::saveFailedMessage(DatabaseProblem::WriteFailed));
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_TRUE(visible<RecordEditor>());
}

TEST_F(FeedingScreens, RowsSortByTimeAndDeletingTheLastLeavesAnEmptyList)
{
    launchWithBaby();
    // The rows get RecordID 1 to 5 in this order, not in order of time. The two at 09:00 carry
    // different volumes so that the order of equal times can be seen.
    sql(std::string("INSERT INTO feeding (Date, Time, Volume) VALUES ('") + today + "', '09:00', 'first'), ('" + today + "', '07:30', ''), ('"
        + today + "', '09:00', 'second'), ('" + today + "', '12:30', ''), ('" + today + "', '13:00', '');");
    auto list = openFeeding();
    ASSERT_TRUE(list);
    std::vector<std::string> order;
    for (const auto& row : list->rows())
        order.push_back(row.value("Time") + row.value("Volume"));
    // Equal times keep their order of insertion, "first" having the lower RecordID.
    EXPECT_EQ(order, (std::vector<std::string> { "07:30", "09:00first", "09:00second", "12:30", "13:00" }));
    // Noon stays 12 and turns to pm, while 13:00 loses both twelve hours and its leading zero.
    EXPECT_EQ(rowTexts(*list, 3).front(), "12:30pm");
    EXPECT_EQ(rowTexts(*list, 4).front(), "1:00pm");
    // Five rows of 140 and a fixed 50 make 750; with no rows the 50 remains, as checked at the
    // end.
    EXPECT_EQ(list->tableHeight(), 5 * 140 + 50);

    // Expanding a row enables its buttons; a second tap collapses it.
    tapRow(*list, 2);
    // This is the position in the list, not the RecordID: the third row, "second", has RecordID 3.
    EXPECT_EQ(list->m_checkID, 2u);
    tapRow(*list, 2);
    EXPECT_FALSE(list->m_checkID);
    EXPECT_FALSE(host().tapTag(RecordDayList::DeleteRow)) << "buttons of a collapsed row are disabled";

    // Leaves just RecordID 1 alive, so that the next deletion empties the list.
    sql("UPDATE feeding SET Action = 'D' WHERE RecordID > 1;");
    list->initDateSource();
    tapRow(*list, 0);
    ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow));
    ASSERT_TRUE(host().alertPressText("否"));
    EXPECT_EQ(list->rows().size(), 1u);
    // Answering no leaves the row expanded, so its delete button works again without another tap
    // on the row.
    ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow));
    ASSERT_TRUE(host().alertPressText("是"));
    EXPECT_TRUE(list->rows().empty());
    EXPECT_EQ(list->tableHeight(), 50);
    EXPECT_EQ(rows("SELECT Action FROM feeding WHERE RecordID = 1"), (std::vector<std::vector<std::string>> { { "D" } }));
}

TEST_F(FeedingScreens, ADayShownAfterAnotherFillsTheSameRowsWithItsOwnRecords)
{
    launchWithBaby();
    sql(std::string("INSERT INTO feeding (Date, Time, Volume, FoodType, Content) VALUES ('") + today
        + "', '08:00', '90ml', '母乳', 'today'), ('2026-12-17', '21:15', '', '奶粉', 'yesterday');");
    auto list = openFeeding();
    ASSERT_TRUE(list);
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "08:00am", "90ml", "母乳", "today" }));
    // Held so that the view filled for the other day can be compared with this very object.
    const auto cell = tableOf(*list)->cellForRow({ 0, 0 });
    ASSERT_TRUE(cell);

    ASSERT_TRUE(host().tapTag(RecordDayList::PreviousDay));
    host().advance(0.2);
    ASSERT_EQ(list->rows().size(), 1u);
    // The empty volume matters most: "90ml" from the day before would show here if blank values
    // were skipped when a row is filled again.
    EXPECT_EQ(rowTexts(*list, 0), (std::vector<std::string> { "9:15pm", "", "奶粉", "yesterday" })) << "nothing of the other day's row is left";
    EXPECT_EQ(tableOf(*list)->cellForRow({ 0, 0 }), cell) << "the row's views are filled again, not made anew";
    EXPECT_EQ(list->rows()[0].value("FoodType"), "奶粉");
    // A column the record lacks reads as empty text instead of failing.
    EXPECT_EQ(list->rows()[0].value("NoSuchColumn"), "");
}

TEST_F(FeedingScreens, TheEditorKeepsUntouchedTimesAndSavesThePickersYear)
{
    launchWithBaby();
    sql("INSERT INTO feeding (Date, Time, Content) VALUES ('2025-12-31', '09:03', 'old');");
    // The list opens on the current date the record home hands on.
    auto home = openHome();
    ASSERT_TRUE(home);
    // The date has to be set after the home is open and before the list is, because the list takes
    // it over when it opens.
    AppStatus::singtonAppStatus()->setCurrentDate({ 2025, 12, 31, 0, 0 });
    auto list = openList(Track::FirstColumn + 1);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows().size(), 1u);

    // Only the remark changes: 09:03 is kept although the picker shows 09:05 at best.
    auto editor = openEdit(*list, 0);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->dateRowText(0), "12月31日9时3分");
    // The first tap opens the picker and the second closes it without a pick; that rewrites the
    // row's text with leading zeros but must not round the minutes.
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    EXPECT_EQ(editor->dateRowText(0), "12月31日09时03分");
    typeInto(RecordEditor::Remark, "!");
    save();
    EXPECT_EQ(rows("SELECT Date, Time, Content, Action FROM feeding"), (std::vector<std::vector<std::string>> { { "2025-12-31", "09:03", "old!", "E" } }));

    // Moved into January, it is saved in the new year and leaves the list.
    host().advance(2);
    editor = openEdit(*list, 0);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    // The row's text shows no year, so only the stored date can prove that the picker's year was
    // taken over.
    ASSERT_TRUE(host().events().pickDate(at(2026, 1, 1, 10, 10)));
    save();
    EXPECT_EQ(rows("SELECT Date, Time FROM feeding"), (std::vector<std::vector<std::string>> { { "2026-01-01", "10:10" } }));
    EXPECT_TRUE(list->rows().empty());

    // Adding on a past day starts at that day with the time of day now.
    host().advance(2);
    editor = openAdd();
    ASSERT_TRUE(editor);
    save();
    // The highest RecordID is the row just added. Its day comes from the list and its time from
    // the clock, which the few seconds advanced so far leave at 09:00.
    EXPECT_EQ(rows("SELECT Date, Time FROM feeding ORDER BY RecordID DESC LIMIT 1"),
        (std::vector<std::vector<std::string>> { { "2025-12-31", "09:00" } }));
}

// Today's list has no next day to step to, so a record saved on a later day could never be
// reached again: the picker offers no moment after now, and moves on with the clock.
TEST_F(FeedingScreens, ThePickerStopsAtThePresentMoment)
{
    launchWithBaby();
    auto list = openFeeding();
    ASSERT_TRUE(list);
    auto editor = openAdd();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    // Picks 08:00 on the following day, which is cut back to the present, 09:00 on 12-18.
    ASSERT_TRUE(host().events().pickDate(at(2026, 12, 19, 8, 0)));
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    EXPECT_EQ(editor->dateRowText(0), "12月18日09时00分");

    // The clock moves half an hour while the editor stays open. A limit fixed when the editor
    // opened would cut 23:00 back to 09:00 instead of 09:30.
    host().advance(30 * 60);
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    ASSERT_TRUE(host().events().pickDate(at(2026, 12, 18, 23, 0)));
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    EXPECT_EQ(editor->dateRowText(0), "12月18日09时30分");
    save();
    EXPECT_EQ(rows("SELECT Date, Time FROM feeding"), (std::vector<std::vector<std::string>> { { today, "09:30" } }));
    EXPECT_EQ(list->rows().size(), 1u);
}

TEST_F(FeedingScreens, EditAndDeleteKeepTheRecordTappedWhenTheListChanges)
{
    launchWithBaby();
    sql(std::string("INSERT INTO feeding (Date, Time, Volume) VALUES ('") + today + "', '10:00', 'tapped');");
    auto list = openFeeding();
    ASSERT_TRUE(list);

    tapRow(*list, 0);
    ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow));
    // An earlier record arrives (a download, another save) before the answer.
    sql(std::string("INSERT INTO feeding (Date, Time, Volume) VALUES ('") + today + "', '08:00', 'earlier');");
    list->initDateSource();
    // After the reload the tapped row has moved from position 0 to 1 and "earlier" stands in its
    // place, so a deletion by position would hit the wrong record.
    ASSERT_TRUE(host().alertPressText("是"));
    EXPECT_EQ(rows("SELECT Volume, Action FROM feeding ORDER BY RecordID"),
        (std::vector<std::vector<std::string>> { { "tapped", "D" }, { "earlier", "A" } }));

    sql(std::string("INSERT INTO feeding (Date, Time, Volume) VALUES ('") + today + "', '11:00', 'edited');");
    list->initDateSource();
    host().advance(1.1);
    expand(*list, 1);
    ASSERT_TRUE(host().tapTag(RecordDayList::EditRow));
    // The same for editing: the editor has been asked for but is not up yet, and this row pushes
    // "edited" from position 1 to 2, leaving "earlier" where it was tapped.
    sql(std::string("INSERT INTO feeding (Date, Time, Volume) VALUES ('") + today + "', '07:00', 'first');");
    list->initDateSource();
    host().advance(0.2);
    auto editor = visible<RecordEditor>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->field(46)->text(), "edited");
    // "edited" was the third row inserted, after "tapped" and "earlier".
    EXPECT_EQ(editor->recordId(), 3);
}

TEST_F(FeedingScreens, FieldsKeepTheirLimitsAndTheKeyboardLiftsTheView)
{
    launchWithBaby();
    ASSERT_TRUE(openFeeding());
    auto editor = openAdd();
    ASSERT_TRUE(editor);
    const struct {
        int tag;
        std::size_t limit;
    } limits[] = { { 46, 8 }, { 45, 20 }, { RecordEditor::Remark, 50 } };
    for (const auto& c : limits) {
        ASSERT_TRUE(host().focusTag(c.tag));
        // Fills the field exactly to its limit, so the "2" that follows has to be refused. The two
        // deletions then show that a full field can still be shortened.
        host().type(std::string(c.limit, '1'));
        host().type("2");
        EXPECT_EQ(host().focusedText(), std::string(c.limit, '1')) << c.tag;
        host().deleteBackward(2);
        EXPECT_EQ(host().focusedText(), std::string(c.limit - 2, '1')) << c.tag;
    }
    ASSERT_TRUE(host().focusTag(45));
    host().type("母乳");
    // The field held 18 digits, so two more characters just fit. They take three bytes each in
    // UTF-8, so a limit counted in bytes would have refused them at 24.
    EXPECT_EQ(platform::text::length(editor->field(45)->text()), 20u) << "counted in code points";

    ASSERT_TRUE(host().focusTag(46));
    EXPECT_EQ(editor->view()->frame().y, -140);
    ASSERT_TRUE(host().pressReturn());
    EXPECT_EQ(editor->view()->frame().y, 0);
    ASSERT_TRUE(host().tapTag(RecordEditor::DateRow));
    EXPECT_FALSE(editor->datePicker(0)->isHidden());
    // Moving to the remark has to close the open picker as well as lift the view, which goes
    // further up than it does for field 46.
    ASSERT_TRUE(host().focusTag(RecordEditor::Remark));
    EXPECT_EQ(editor->view()->frame().y, -168);
    EXPECT_TRUE(editor->datePicker(0)->isHidden());
    EXPECT_EQ(editor->dateRowText(0), "12月18日09时00分");
    // In the remark a newline ends the editing, as the return key does in the other field, and the
    // view comes back down.
    ASSERT_TRUE(host().type("\n"));
    host().advance(0.1);
    EXPECT_EQ(editor->view()->frame().y, 0);
}

// A family emoji is five code points; the tenth family after an "x" would pass the limit of 50,
// and is left out whole instead of ending the remark in a joiner.
TEST_F(FeedingScreens, ARemarkAtItsLimitKeepsNoHalfOfAnEmoji)
{
    launchWithBaby();
    ASSERT_TRUE(openFeeding());
    ASSERT_TRUE(openAdd());
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string typed = "x";
    for (int i = 0; i < 10; ++i)
        typed += family;
    // Ten families and the "x" make 51 code points, nine make 46. A plain cut at 50 would keep
    // four code points of the tenth, the last of them a joiner.
    typeInto(RecordEditor::Remark, typed);
    std::string kept = "x";
    for (int i = 0; i < 9; ++i)
        kept += family;
    EXPECT_EQ(host().focusedText(), kept);
    save();
    EXPECT_EQ(rows("SELECT Content FROM feeding"), (std::vector<std::vector<std::string>> { { kept } }));
}

TEST_F(FeedingScreens, AddTappedTwiceOpensOneEditorAndAnotherTabClosesIt)
{
    launchWithBaby();
    auto list = openFeeding();
    ASSERT_TRUE(list);
    ASSERT_TRUE(host().tapTag(RecordDayList::Add));
    // The result is left unchecked because the second tap may or may not find the button; what
    // counts is that the stack holds one editor.
    host().tapTag(RecordDayList::Add);
    host().advance(0.2);
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track_BiteandSup", "Track_BitandSupSubview" }));
    EXPECT_TRUE(AppStatus::singtonAppStatus()->m_buyaoxiejiafangfa());

    // The feeding tab of the strip, chosen while the editor is open, closes it.
    QuovisLogic::LoadTabImage(QuovisLogic::RecordTabs, 1, true);
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track_BiteandSup" }));
    EXPECT_FALSE(AppStatus::singtonAppStatus()->m_buyaoxiejiafangfa());
    // The tab builds a new list. The old one is still held here, so its address cannot be reused
    // and the comparison is meaningful.
    EXPECT_NE(visible<RecordDayList>(), list);

    // Back from the list is a new record home.
    host().advance(1.1);
    ASSERT_TRUE(host().tapPicture("return_bt_left.png"));
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track" }));
    // The record home belongs to none of the tabs, so no tab is left selected.
    EXPECT_EQ(host().top().tabSelected, -1);
}

}
