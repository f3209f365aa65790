/*
 * Builds one table of layout, pictures, texts and input rules for the five record kinds and looks
 * entries up by kind or by tab. singleTime supplies the common values of four kinds, whose
 * builders then overwrite what differs, while sleeping is filled from scratch. The table is made
 * on first use and stays until the program ends, so the references and pointers handed out remain
 * valid.
 */
#include "app/screens/records/RecordScreenKind.h"

#include <array>

namespace {

using Field = RecordScreenKind::Field;
using DateRow = RecordScreenKind::DateRow;

RecordScreenKind singleTime(RecordKind kind)
{
    // The store's facts about the kind go in first, as the base part; the editorLimit calls of the
    // builders are made on this object and need them there.
    RecordScreenKind k { RecordKinds::of(kind) };
    k.rowPictureSize = { 236, 109 };
    k.expandedRowPictureSize = { 236, 163 };
    k.rowHeight = 140;
    k.expandedRowHeight = 190;
    // The growth of one row when it expands: 190 - 140 = 50.
    k.tableExtra = 50;
    k.editButton = { 5, 115, 85, 20 };
    k.deleteButton = { 110, 115, 85, 20 };
    k.busyAfterEdit = 2;
    k.timeColumn = "Time";
    k.period = false;
    k.dateRows = { DateRow { 41, "", "Time", { 40, 94, 245, 40 } } };
    k.remarkHandOffKey = "Content";
    k.remarkFrame = { 44, 255, 233, 110 };
    k.fieldLift = -140;
    k.remarkLift = -168;
    return k;
}

RecordScreenKind feeding()
{
    RecordScreenKind k = singleTime(RecordKind::Feeding);
    k.tab = 1;
    k.title = "进食";
    k.screenTitle = "饮食";
    k.listBackground = "biteandsup.png";
    k.nextDayPicture = "feed_bt_rig.png";
    k.rowPicture = "biteandsup_tab.png";
    k.expandedRowPicture = "biteandsup_tab2.png";
    k.busyAfterEdit = 1;
    k.editorBackground = "biteandsup_add.png";
    k.fields = {
        Field { 45, "FoodType", "types", { 150, 149, 130, 20 }, k.editorLimit("FoodType").value() },
        Field { 46, "Volume", "volume", { 125, 194, 150, 20 }, k.editorLimit("Volume").value() },
    };
    k.remarkHandOffKey = "remark";
    return k;
}

RecordScreenKind growth()
{
    RecordScreenKind k = singleTime(RecordKind::Growth);
    k.tab = 3;
    k.title = "成长";
    // Copied from the title, so it has to follow the line that sets it.
    k.screenTitle = k.title;
    k.listBackground = "growth.png";
    k.nextDayPicture = "grow_bt_rig.png";
    k.rowPicture = "growth_tab.png";
    k.expandedRowPicture = "growth_tab2.png";
    k.editorBackground = "growth_add.png";
    k.fields = {
        Field { 45, "Height", "Height", { 125, 149, 150, 20 }, k.editorLimit("Height").value(), true },
        Field { 46, "Weight", "Weight", { 125, 194, 150, 20 }, k.editorLimit("Weight").value(), true },
    };
    return k;
}

RecordScreenKind diapers()
{
    RecordScreenKind k = singleTime(RecordKind::Diapers);
    k.tab = 2;
    k.title = "尿片";
    k.screenTitle = k.title;
    k.listBackground = "biteandsup.png";
    k.nextDayPicture = "feed_bt_rig.png";
    k.rowPicture = "diaper_tab.png";
    k.expandedRowPicture = "diaper_tab2.png";
    k.editorBackground = "diaper_add.png";
    // This kind has no input fields, so the remark starts higher than singleTime puts it, at 207
    // instead of 255, and is taller, 132 instead of 110.
    k.remarkFrame = { 44, 207, 233, 132 };
    k.remarkLift = -135;
    return k;
}

RecordScreenKind sleeping()
{
    RecordScreenKind k { RecordKinds::of(RecordKind::Sleeping) };
    k.tab = 0;
    k.title = "睡眠";
    k.screenTitle = "睡觉";
    k.listBackground = "biteandsup.png";
    k.nextDayPicture = "feed_bt_rig.png";
    k.rowPicture = "sleep_tab.png";
    k.expandedRowPicture = "sleep_tab2.png";
    k.rowPictureSize = { 236, 54 };
    k.expandedRowPictureSize = { 236, 92 };
    k.rowHeight = 80;
    k.expandedRowHeight = 110;
    // Again the growth of one row: 110 - 80 = 30.
    k.tableExtra = 30;
    k.editButton = { 5, 62, 85, 20 };
    k.deleteButton = { 106, 62, 85, 20 };
    k.busyAfterEdit = 2;
    k.timeColumn = "StartTime";
    k.period = true;
    k.editorBackground = "sleep_add.png";
    // The lower row ends at 144 + 40 = 184, so the default picker, whose top is 200, opens clear
    // of both.
    k.dateRows = { DateRow { 41, "startTime", "StartTime", { 40, 94, 245, 40 } }, DateRow { 42, "endTime", "EndTime", { 40, 144, 245, 40 } } };
    k.remarkHandOffKey = "remark";
    k.remarkFrame = { 44, 215, 233, 130 };
    k.fieldLift = -140;
    k.remarkLift = -123;
    return k;
}

RecordScreenKind others()
{
    RecordScreenKind k = singleTime(RecordKind::Others);
    k.tab = 4;
    k.title = "其他";
    k.screenTitle = k.title;
    k.listBackground = "other.png";
    k.nextDayPicture = "other_bt_rig.png";
    k.rowPicture = "other_tab.png";
    k.expandedRowPicture = "other_tab2.png";
    // This kind has a start and an end, so the column, the period flag and the date rows taken
    // from singleTime are all replaced; the three have to agree.
    k.timeColumn = "StartTime";
    k.period = true;
    k.editorBackground = "other_add.png";
    k.dateRows = { DateRow { 41, "startTime", "StartTime", { 40, 140, 245, 40 } }, DateRow { 42, "endTime", "EndTime", { 40, 186, 245, 40 } } };
    // The title takes the place of the first row, so the rows end at 226: the pickers open
    // below them, down to the tab strip.
    k.pickerFrame = { 0, 226, 320, 141 };
    k.fields = { Field { 48, "Title", "Title", { 120, 102, 158, 25 }, k.editorLimit("Title").value() } };
    k.remarkHandOffKey = "remark";
    return k;
}

const std::array<RecordScreenKind, 5>& screenTable()
{
    // Indexed by store code.
    static const std::array<RecordScreenKind, 5> kinds { sleeping(), feeding(), growth(), diapers(), others() };
    return kinds;
}

}

const RecordScreenKind& RecordScreenKind::of(RecordKind kind)
{
    // The index is not checked, so the kind must be one of the five, with codes 0 to 4.
    return screenTable()[static_cast<std::size_t>(kind)];
}

const RecordScreenKind* RecordScreenKind::forTab(int tab)
{
    // The tab is searched for and not used as an index, since the two orders differ: tab 2 is
    // diapers at index 3, tab 3 is growth at index 2.
    for (const auto& kind : screenTable())
        if (kind.tab == tab)
            return &kind;
    return nullptr;
}

