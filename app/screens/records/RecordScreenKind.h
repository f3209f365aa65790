#pragma once

#include "app/model/records/RecordKind.h"

#include "platform/graphics/Geometry.h"

#include <string>
#include <vector>

// What the day list and editor of one record kind look like and take, beside what the store
// knows of it. The screens read everything that differs between kinds from here; a kind's
// own classes add only what no row of this table can say (a row's labels, the diaper colours).
struct RecordScreenKind : RecordKindInfo {
    // An input of the editor: a one-line field (tag 45, 46 or the title 48).
    struct Field {
        int tag;
        std::string storeKey;   // key of the store's field map
        std::string handOffKey; // key of the list's hand-off map to the editor
        platform::Rect frame;
        std::size_t limit;      // code points, the kind's editorLimit of storeKey
        bool decimal = false;   // decimal pad: digits and one "."
    };
    // A date row of the editor and its picker (tag 41; the end row of a period 42).
    struct DateRow {
        int tag;
        std::string handOffKey; // "startTime" / "endTime"; empty: the time of "date"
        std::string storeKey;   // the column it edits: "Time", "StartTime" or "EndTime"
        platform::Rect frame;
    };

    int tab;                     // the record tab of the shell's strip
    std::string title;           // the shell's: the tab caption and the list's title when it is pushed
    std::string screenTitle;     // the kind's own: the list's title each time it shows again, the editor's
    std::string listBackground;
    std::string nextDayPicture;
    std::string rowPicture;
    std::string expandedRowPicture;
    platform::Size rowPictureSize;
    platform::Size expandedRowPictureSize;
    double rowHeight;
    double expandedRowHeight;
    double tableExtra;           // room below the rows for one expanded row
    platform::Rect editButton;   // in the expanded row
    platform::Rect deleteButton;
    double busyAfterEdit;        // seconds the list stays busy after opening an edit

    std::string timeColumn;      // the column rows are sorted by and the editor starts from
    bool period;                 // a start and an end, split by day on save
    std::string editorBackground;
    std::vector<DateRow> dateRows;
    // Where a date row's picker shows: below every date row, so that a tap on a row never
    // lands on an open picker.
    platform::Rect pickerFrame { 0, 200, 320, 200 };
    std::vector<Field> fields;
    std::string remarkHandOffKey;
    platform::Rect remarkFrame;
    double fieldLift;            // the view's top while a field is edited
    double remarkLift;           // ... and while the remark is edited

    static const RecordScreenKind& of(RecordKind kind);
    // The kind a tab of the record strip opens; nullptr outside 0-4.
    static const RecordScreenKind* forTab(int tab);
};
