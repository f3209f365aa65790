#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The baby's records, the check-up profile and the wish list as CSV files that spreadsheet
// programs open, and back. One file per record kind ("Sleeping.csv" ... "Others.csv") with a
// row per record that is not deleted, plus "BodyCheck.csv" and "WishList.csv". Days are
// "yyyy-MM-dd" and times "HH:mm", as the tables keep them; ids, owners and sync markers are not
// written, so an export reads the same on any device.
//
// Importing adds each row as a new unsent record of the signed-in user, so it goes to the data
// server with the next upload. A row the device already has (same kind, day, times and texts,
// not deleted) is not added again. Every row an export writes is taken back, field for field:
// a value the app would not have written (a time that is no time, a text longer than its
// editor takes) is kept as it is, with a warning. A file is checked whole before anything of it
// is written and written in one transaction: a file that is no CSV table of the export's
// columns, or a row with a field longer than the data server takes (which would never be
// sent), writes nothing of that file. The check-up profile and the wish list are taken only
// while the device's own are still empty; they are never overwritten. UI-free: callers show or
// print the outcomes.
class RecordExchange {
public:
    using Files = std::map<std::string, std::string>; // file name -> bytes

    // The names of the files an export writes, in the order they are imported.
    static const std::vector<std::string>& fileNames();
    static bool isExportFile(std::string_view name);

    // How far a long import or export has got: the file at work, its rows done so far and
    // its rows in all. Called now and then, and once with done == total.
    using Progress = std::function<void(const std::string& file, std::size_t done, std::size_t total)>;

    // Every file of the export, read from an open database.
    static Files exportFiles(const SqliteDatabase& db, const Progress& progress = nullptr);

    struct Outcome {
        std::string file;
        bool ok = false;
        std::size_t added = 0;   // rows written
        std::size_t present = 0; // rows the device had already (or a profile kept)
        // Why the file was refused ("line 4: Content ..."), or a note on a kept profile.
        std::string message;
        // The rows taken with a field the app would not have written, one each:
        // "line 4: Time "9:5" is not a time of day (HH:mm)".
        std::vector<std::string> warnings;
        // One line for a person: "Feeding.csv: 3 added, 1 already there" or "Feeding.csv line 4: ...".
        std::string summary() const;
        // A warning of `warnings` for a person: "Feeding.csv line 4: ..., kept as it is".
        std::string warningLine(std::size_t index) const;
    };
    // Imports one file by its export name; `userId` owns the added records.
    static Outcome importFile(const SqliteDatabase& db, const std::string& name, std::string_view bytes, const std::string& userId,
        const Progress& progress = nullptr);
};
