/*
 * Turns a tab number into a day list through the create of that tab's class; the numbers must
 * agree with the tab values in RecordScreenKind, and callers must expect a null pointer.
 */
#include "app/screens/records/RecordScreens.h"

#include "app/screens/records/Track_BiteandSup.h"
#include "app/screens/records/Track_Diaper.h"
#include "app/screens/records/Track_Growth.h"
#include "app/screens/records/Track_Others.h"
#include "app/screens/records/Track_Sleep.h"

std::shared_ptr<RecordDayList> RecordScreens::dayListForTab(int tab)
{
    switch (tab) {
    case 0:
        return Track_Sleep::create();
    case 1:
        return Track_BiteandSup::create();
    case 2:
        return Track_Diaper::create();
    case 3:
        return Track_Growth::create();
    case 4:
        return Track_Others::create();
    default:
        return nullptr;
    }
}
