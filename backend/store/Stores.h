/*
 * Opens the backend's database and lends it by reference to each store.
 */
#pragma once

#include "backend/store/AccountStore.h"
#include "backend/store/ActivityStore.h"
#include "backend/store/Database.h"
#include "backend/store/FieldRowStore.h"
#include "backend/store/OutboxStore.h"
#include "backend/store/ReminderStore.h"
#include "backend/store/WeiboStore.h"

#include <filesystem>

namespace velnor::backend {

// Every store of the backend over its one database in the data folder.
struct Stores {
    explicit Stores(const std::filesystem::path& dataDir);

    // Must stay the first member: members are built in declaration order and destroyed in reverse,
    // so the database exists for as long as the stores that refer to it.
    Database database;
    AccountStore accounts;
    ActivityStore activities;
    FieldRowStore checkupProfiles;
    FieldRowStore wishLists;
    ReminderStore reminders;
    OutboxStore outbox;
    WeiboStore weibo;

    static const std::vector<std::string>& checkupProfileFields();
    static const std::vector<std::string>& wishListFields();
};

}
