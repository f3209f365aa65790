#pragma once

#include "backend/store/StoreEngine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velnor::backend {

// One activity record as the app sends it. Which fields a kind uses follows its event letter:
// S sleeping, F feeding, D diapers, G growth, O others.
struct ActivityRecord {
    std::string email; // filled by reads for the overview
    char kind = 'O';
    std::int64_t recordId = 0;
    std::string date;
    std::string time;
    std::string startTime;
    std::string endTime;
    std::string volume;
    std::string foodType;
    std::string color;
    std::string height;
    std::string weight;
    std::string title;
    std::string content;
    std::string action;
    std::int64_t received = 0;
};

// The latest state of every (account, kind, RecordID) the data server received.
class ActivityStore {
public:
    explicit ActivityStore(StoreEngine& db) : m_db(db) {}

    void store(const std::string& email, const ActivityRecord& record);
    // Every record of the account that is not deleted, whose Date is not before fromDate.
    std::vector<ActivityRecord> live(const std::string& email, const std::string& fromDate);
    // The same records one at a time as they are read, for an answer written as it goes.
    void eachLive(const std::string& email, const std::string& fromDate, const std::function<void(const ActivityRecord&)>& visit);
    std::map<char, int> countsByKind(bool includeDeleted);
    std::vector<ActivityRecord> recent(int limit);

private:
    StoreEngine& m_db;
};

}
