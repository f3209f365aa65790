/*
 * Makes a fresh day list on each call and gives null for an unknown tab. Tab numbers are not store
 * codes: tab 2 is diapers, while store code 2 is growth.
 */
#include "app/records/RecordScreens.h"

#include "app/records/Track_BiteandSup.h"
#include "app/records/Track_Diaper.h"
#include "app/records/Track_Growth.h"
#include "app/records/Track_Others.h"
#include "app/records/Track_Sleep.h"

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
