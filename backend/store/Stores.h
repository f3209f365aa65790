#pragma once

#include "backend/store/AccountStore.h"
#include "backend/store/ActivityStore.h"
#include "backend/store/FieldRowStore.h"
#include "backend/store/OutboxStore.h"
#include "backend/store/ReminderStore.h"
#include "backend/store/StoreEngine.h"
#include "backend/store/WeiboStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velnor::backend {

// Where the stores keep their data: SQLite in the data folder unless a PostgreSQL address
// is given.
struct DatabaseChoice {
    std::filesystem::path dataDir;
    std::string postgresUrl; // empty: SQLite
    int postgresConnections = 8;
};

// Every store of the backend over its one database.
struct Stores {
    explicit Stores(const DatabaseChoice& choice);
    // SQLite in the data folder.
    explicit Stores(const std::filesystem::path& dataDir) : Stores(DatabaseChoice {dataDir, {}}) {}

    std::unique_ptr<StoreEngine> engine;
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
