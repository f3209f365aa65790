#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The five kinds of the baby's activity log and everything that differs between them: the
// table, the columns, the event letter the upload sends and the element the download reads.
// Screens and the record store name a kind by its store code; the upload names it by its
// upload number. The two numberings differ (Growth is store code 2 but upload number 3).
enum class RecordKind {
    Sleeping = 0,
    Feeding = 1,
    Growth = 2,
    Diapers = 3,
    Others = 4,
};

struct RecordKindInfo {
    RecordKind kind;
    int storeCode;
    int uploadNumber;
    std::string table;         // as the statements name it
    std::string event;         // the upload's Event letter
    std::string element;       // the element under /Response in a download answer
    // The kind's own columns, in the table's order (between Date and Content).
    std::vector<std::string> columns;
    // The columns of the day view (start/end times or the time of day).
    std::vector<std::string> dayColumns;
    // The kind's columns that the editor lets one type, with the most code points each takes.
    // The others are set by a picker (a time, a colour).
    struct TypedColumn {
        std::string column;
        std::size_t limit;
    };
    std::vector<TypedColumn> typedColumns;

    // The remark (Content) of every kind, in code points.
    static constexpr std::size_t remarkLimit = 50;

    // The most code points the editor takes in `column`; nothing for a picked one.
    std::optional<std::size_t> editorLimit(std::string_view column) const;
    // The most bytes the data server takes in `column`.
    static std::size_t serverLimit(std::string_view column);
};

class RecordKinds {
public:
    // The kind of a store code, or nullptr for a code outside 0-4.
    static const RecordKindInfo* forStoreCode(int code);
    // The kind of an upload number; any number other than 0-3 means Others.
    static const RecordKindInfo& forUploadNumber(int number);
    static const RecordKindInfo& of(RecordKind kind);

    // Upload order: Sleeping, Feeding, Diapers, Growth, Others.
    static std::array<const RecordKindInfo*, 5> uploadOrder();
    // Download order: Feeding, Growth, Diapers, Sleeping, Others.
    static std::array<const RecordKindInfo*, 5> downloadOrder();
};
