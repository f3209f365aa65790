/*
 * Runs record commands given as words and answers in JSON: ok with a result, or ok false with an
 * error text. The kind is resolved first, then the row id where one is needed, and only then is
 * anything written. Writes go through the shared record store, so they are stamped and uploaded
 * like those of the app; lookups and the listing read the tables directly.
 */
#include "app/model/records/store/RecordCommands.h"

#include "app/model/core/Database.h"
#include "app/model/records/RecordKind.h"
#include "app/model/records/store/Track_SqliteObject.h"

#include <strings.h>

namespace {

using json = nlohmann::ordered_json;

json failure(const std::string& error)
{
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
    return { { "ok", false }, { "error", "record: " + error } };
}

const RecordKindInfo* kindNamed(const std::string& name)
{
    // Feeding can be named by its store code "1", by its table name in any letter case, or by its
    // element name exactly as written.
    for (const RecordKindInfo* kind : RecordKinds::uploadOrder())
        if (std::to_string(kind->storeCode) == name || strcasecmp(kind->table.c_str(), name.c_str()) == 0 || kind->element == name)
            return kind;
    return nullptr;
}

// Splits at the first equals sign only, so Content=a=b stores "a=b" and Content= stores an empty
// text. A name given twice keeps its last value, and values already in fields are overwritten,
// which edit relies on. Names are not checked against the kind's columns here.
bool readFields(const std::vector<std::string>& arguments, std::size_t from, Track_SqliteObject::Fields& fields, std::string& error)
{
    for (std::size_t i = from; i < arguments.size(); ++i) {
        const auto equals = arguments[i].find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "\"" + arguments[i] + "\" is not NAME=VALUE";
            return false;
        }
        fields[arguments[i].substr(0, equals)] = arguments[i].substr(equals + 1);
    }
    return true;
}

// A record id, or key:KEY for the row holding the record of that key now (the id a row has
// may change when the server places a record added here under another one).
bool readId(const RecordKindInfo& kind, const std::string& text, std::int64_t& id)
{
    if (text.rfind("key:", 0) == 0) {
        SqliteDatabase db = Database::open();
        // The second condition keeps a bare "key:" from matching a row that has no key yet.
        SqliteStatement row = db.prepare("SELECT RecordID FROM " + kind.table + " WHERE SyncKey = ?1 AND SyncKey <> ''");
        row.bind(1, text.substr(4));
        if (!row.step())
            return false;
        id = row.integer(0);
        return true;
    }
    try {
        std::size_t used = 0;
        id = std::stoll(text, &used);
        // stoll stops at the first character that is no digit, so "12abc" uses 2 of 5 characters
        // and is refused. Text without a number, or a number too large, throws and is refused
        // below.
        return used == text.size() && id > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The stored values of a row, for an edit that names only some of them.
Track_SqliteObject::Fields storedFields(const RecordKindInfo& kind, std::int64_t id)
{
    // The same list builds the SELECT and names the results, so position i in the row is names[i].
    // Date and Content are in every list, hence an empty result can only mean that no row was
    // read.
    std::vector<std::string> names { "Date" };
    names.insert(names.end(), kind.columns.begin(), kind.columns.end());
    names.push_back("Content");
    std::string sql = "SELECT";
    for (std::size_t i = 0; i < names.size(); ++i)
        sql += (i ? ", " : " ") + names[i];
    SqliteDatabase db = Database::open();
    SqliteStatement row = db.prepare(sql + " FROM " + kind.table + " WHERE RecordID = ?1");
    row.bind(1, id);
    Track_SqliteObject::Fields fields;
    if (row.step())
        for (std::size_t i = 0; i < names.size(); ++i)
            fields[names[i]] = row.text(static_cast<int>(i));
    return fields;
}

json list()
{
    json records = json::array();
    SqliteDatabase db = Database::open();
    for (const RecordKindInfo* kind : RecordKinds::uploadOrder()) {
        std::vector<std::string> names { "RecordID", "UserID", "Date" };
        names.insert(names.end(), kind->columns.begin(), kind->columns.end());
        for (const char* name : { "Content", "Action", "flag", "Changed", "SyncKey", "Known" })
            names.push_back(name);
        std::string sql = "SELECT";
        for (std::size_t i = 0; i < names.size(); ++i)
            sql += (i ? ", " : " ") + names[i];
        // No condition on Action or flag: rows are listed whatever their upload state.
        SqliteStatement rows = db.prepare(sql + " FROM " + kind->table + " ORDER BY RecordID");
        while (rows.step()) {
            json record { { "kind", kind->table } };
            // Every value is given as text, the numeric columns too.
            for (std::size_t i = 0; i < names.size(); ++i)
                record[names[i]] = rows.text(static_cast<int>(i));
            records.push_back(std::move(record));
        }
    }
    return { { "ok", true }, { "records", std::move(records) } };
}

}

json RecordCommands::run(const std::vector<std::string>& arguments)
{
    const std::string verb = arguments.empty() ? std::string() : arguments[0];
    // Handled before the kind is looked up, because list takes none; with a further word it ends
    // in the usage text.
    if (verb == "list" && arguments.size() == 1)
        return list();
    const RecordKindInfo* kind = arguments.size() >= 2 ? kindNamed(arguments[1]) : nullptr;
    if (!kind || (verb != "add" && verb != "edit" && verb != "delete"))
        return failure("usage: record add KIND NAME=VALUE... | edit KIND ID NAME=VALUE... | delete KIND ID | list");
    auto& store = Track_SqliteObject::mySql();
    std::string error;
    if (verb == "add") {
        Track_SqliteObject::Fields fields;
        if (!readFields(arguments, 2, fields, error))
            return failure(error);
        if (!store.addNewSource(fields, kind->storeCode))
            return failure("not stored: " + Database::describe(store.lastWriteProblem()));
        SqliteDatabase db = Database::open();
        SqliteStatement newest = db.prepare("SELECT MAX(RecordID) FROM " + kind->table);
        return { { "ok", true }, { "id", newest.step() ? newest.integer(0) : 0 } };
    }
    std::int64_t id = 0;
    // The count is tested first, since readId needs the third word to exist.
    if (arguments.size() < 3 || !readId(*kind, arguments[2], id))
        return failure("a record id is needed");
    if (verb == "delete") {
        if (arguments.size() != 3)
            return failure("usage: record delete KIND ID");
        if (!store.deleteSource(id, kind->storeCode))
            return failure("not stored: " + Database::describe(store.lastWriteProblem()));
        return { { "ok", true } };
    }
    // The stored values are loaded first and the named ones laid over them, so the update gets a
    // full set: changing only Volume keeps the row's Date, FoodType and Content.
    Track_SqliteObject::Fields fields = storedFields(*kind, id);
    if (fields.empty())
        return failure("no " + kind->table + " row " + std::to_string(id));
    if (!readFields(arguments, 3, fields, error))
        return failure(error);
    if (!store.updateSource(fields, kind->storeCode, id))
        return failure("not stored: " + Database::describe(store.lastWriteProblem()));
    return { { "ok", true } };
}
