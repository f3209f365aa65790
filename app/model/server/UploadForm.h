#pragma once

#include "app/model/records/RecordKind.h"
#include "app/model/server/RecordPlacement.h"

#include "platform/net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The form an upload sends for one row of a kind: the event letter, the sent columns, and
// fields a server that reads records again understands and any other ignores: when the change
// was made and the record's key; for a record it does not hold yet, that it is new and which
// ids this device uses, so that it keeps the record apart from another device's record of the
// same id. The fields go in the order of their names, as from a parameter map
// (HttpUploadFileManager::generateFormData gives the same bytes); the order is worked out once
// for the kind, not for every row.
class UploadForm {
public:
    // `columns`: the sent columns, RecordPlacement::uploadColumns of the kind.
    UploadForm(const RecordKindInfo& kind, const std::vector<std::string>& columns, std::string boundary);

    // The form of `state`. `highestId` is the highest id in the table, sent with a record the
    // server does not hold yet.
    platform::HttpBody of(const RecordPlacement::SentState& state, std::int64_t highestId);

private:
    enum class Source {
        Event,
        Column,
        Changed,
        SyncKey,
        New,
        Above,
    };
    struct Field {
        std::string name;
        Source source = Source::Event;
        std::size_t column = 0;
    };

    std::string m_event;
    std::string m_boundary;
    std::vector<Field> m_fields;
    // The last form's size: the rows of a kind give forms of about the same size.
    std::size_t m_lastBytes = 0;
};
