#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The automation's `record` command: the record store's operations by name, for scripts and
// for tests that drive several app processes at once.
//
//   record add KIND NAME=VALUE...        -> {"ok":true,"id":N}
//   record edit KIND ID NAME=VALUE...    -> {"ok":true} (names not given keep their values)
//   record delete KIND ID                -> {"ok":true}
//   record list                          -> {"ok":true,"records":[{...}, ...]}
//
// KIND is a store code (0-4) or a table name (Sleeping, Feeding, Growth, Diapers, Others); ID a
// RecordID, or key:KEY for the row of the record with that SyncKey, whatever id it has by then.
// The list holds every row of the five tables, deleted ones too, with its sync columns.
class RecordCommands {
public:
    static nlohmann::ordered_json run(const std::vector<std::string>& arguments);
};
