/*
 * Holds one constant table of the record kinds, built on first use, and answers lookups with
 * pointers and references into it, which stay valid while the program runs. Row order must follow
 * the RecordKind values, because forStoreCode and of use the code as the index.
 */
#include "app/model/records/RecordKind.h"

#include "common/RecordFieldLimits.h"

namespace {

const std::array<RecordKindInfo, 5>& table()
{
    // Indexed by store code.
    static const std::array<RecordKindInfo, 5> kinds {{
        { RecordKind::Sleeping, 0, 0, "Sleeping", "S", "Sleeping", { "StartTime", "EndTime" }, { "StartTime", "EndTime" }, {} },
        { RecordKind::Feeding, 1, 1, "feeding", "F", "Feeding", { "Time", "Volume", "FoodType" }, { "Time" }, { { "FoodType", 20 }, { "Volume", 8 } } },
        { RecordKind::Growth, 2, 3, "Growth", "G", "Growth", { "Time", "Height", "Weight" }, { "Time" }, { { "Height", 8 }, { "Weight", 8 } } },
        { RecordKind::Diapers, 3, 2, "Diapers", "D", "Diapers", { "Time", "Color" }, { "Time" }, {} },
        { RecordKind::Others, 4, 4, "Others", "O", "Others", { "Title", "StartTime", "EndTime" }, { "StartTime", "EndTime" }, { { "Title", 20 } } },
    }};
    return kinds;
}

}

std::optional<std::size_t> RecordKindInfo::editorLimit(std::string_view column) const
{
    // Content is in no row's typedColumns, so it is answered before the search.
    if (column == "Content")
        return remarkLimit;
    for (const auto& typed : typedColumns)
        if (typed.column == column)
            return typed.limit;
    return std::nullopt;
}

std::size_t RecordKindInfo::serverLimit(std::string_view column)
{
    using velnor::common::RecordFieldLimits;
    return column == "Content" || column == "Title" ? RecordFieldLimits::textBytes : RecordFieldLimits::valueBytes;
}

const RecordKindInfo* RecordKinds::forStoreCode(int code)
{
    // Tested before the cast, as a negative code would become a huge index.
    if (code < 0 || code > 4)
        return nullptr;
    return &table()[static_cast<std::size_t>(code)];
}

const RecordKindInfo& RecordKinds::forUploadNumber(int number)
{
    // Searched by value, since row positions are store codes: number 2 finds Diapers in row 3, and
    // 7 finds nothing and becomes Others.
    for (const auto& info : table())
        if (info.uploadNumber == number)
            return info;
    return of(RecordKind::Others);
}

const RecordKindInfo& RecordKinds::of(RecordKind kind)
{
    // No range check: `kind` must be one of the named values.
    return table()[static_cast<std::size_t>(kind)];
}

std::array<const RecordKindInfo*, 5> RecordKinds::uploadOrder()
{
    return { &of(RecordKind::Sleeping), &of(RecordKind::Feeding), &of(RecordKind::Diapers), &of(RecordKind::Growth), &of(RecordKind::Others) };
}

std::array<const RecordKindInfo*, 5> RecordKinds::downloadOrder()
{
    return { &of(RecordKind::Feeding), &of(RecordKind::Growth), &of(RecordKind::Diapers), &of(RecordKind::Sleeping), &of(RecordKind::Others) };
}
