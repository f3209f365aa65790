#include "app/records/RecordScreens.h"

#include "app/records/Track_BiteandSup.h"

std::shared_ptr<RecordDayList> RecordScreens::dayListForTab(int tab)
{
    switch (tab) {
    case 1:
        return Track_BiteandSup::create();
    default:
        return nullptr;
    }
}
