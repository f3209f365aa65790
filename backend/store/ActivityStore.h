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
    // When the record last changed on the device that changed it (milliseconds since 1970);
    // an upload without one is taken as changed when it arrives.
    std::int64_t changed = 0;
    std::string syncKey;
};

// How an upload names the record it carries: by its id alone (the protocol's way), or, for a
// record its device added and the server has not taken yet, also by its key, with the highest
// id that device uses, so that a record another device stored under the same id is kept apart.
struct ActivityPlacement {
    bool isNew = false;
    std::int64_t above = 0;
};

// The latest state of every (account, kind, RecordID) the data server received.
class ActivityStore {
public:
    explicit ActivityStore(StoreEngine& db) : m_db(db) {}

    // Keeps the record unless the server holds a later change of it (by `changed`); either
    // way the record counts as changed for readers, so they all end with the winning state.
    // Gives the id the record is kept under: the id sent, or for a new record whose id another
    // record holds, the id it had been given before (by its key) or a free one above both
    // the account's ids and `placement.above`.
    std::int64_t store(const std::string& email, const ActivityRecord& record, const ActivityPlacement& placement = {});
    // The account's change marker: the sequence number of its last stored records (0 for none;
    // the records one commit stores share a number). Every record changed after a marker has a
    // higher number.
    std::int64_t marker(const std::string& email);
    // The records (deleted ones too) stored after the marker `since`, whose Date is not before
    // fromDate. A reader takes the marker first, then these: a record stored in between comes
    // now and again with the next read, rather than never.
    void eachChanged(const std::string& email, const std::string& fromDate, std::int64_t since,
        const std::function<void(const ActivityRecord&)>& visit);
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
