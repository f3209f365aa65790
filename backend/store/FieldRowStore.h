#pragma once

#include "backend/store/StoreEngine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velnor::backend {

using FieldValues = std::map<std::string, std::string>;

// One row per account of a table whose columns are named after the request fields that fill
// them (the check-up profile, the wish list). The column names are the fixed list given at
// construction, never names taken from a request.
class FieldRowStore {
public:
    FieldRowStore(StoreEngine& db, std::string table, std::vector<std::string> columns);

    const std::vector<std::string>& columns() const { return m_columns; }
    // Writes every column (missing values as empty text) and the time of the write, unless
    // the row holds a later change than `changed` (milliseconds since 1970, by the sender's clock).
    void store(const std::string& email, const FieldValues& values, std::int64_t now, std::int64_t changed);
    // The columns, and the time of the last change under changedKey.
    std::optional<FieldValues> load(const std::string& email);
    static constexpr const char* changedKey = "changed";
    // Stored rows with the account's e-mail, newest first, `limit` of them from the offset'th
    // on, each value cut to its first maxChars characters: for the overview.
    std::vector<std::pair<std::string, FieldValues>> page(std::int64_t offset, std::int64_t limit, int maxChars);
    std::int64_t count();

private:
    StoreEngine& m_db;
    std::string m_table;
    std::vector<std::string> m_columns;
};

}
