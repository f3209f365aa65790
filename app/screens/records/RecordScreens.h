#pragma once

#include <memory>

class RecordDayList;

// Makes the day list a tab of the record strip opens (0 sleep, 1 feeding, 2 diapers,
// 3 growth, 4 others); none for another tab.
class RecordScreens {
public:
    static std::shared_ptr<RecordDayList> dayListForTab(int tab);
};
