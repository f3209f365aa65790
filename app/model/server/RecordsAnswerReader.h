#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RecordKindInfo;

// Reads the records answer of the activity download as a stream (libxml2's SAX push parser):
// bytes go in as they come, in chunks of any size, and each record comes out as soon as its
// kind element ends, without a document tree and without a limit on the whole answer.
//
// A kind element (Feeding, Growth, ... under the root) that holds each record as a RecordID
// followed by its fields gives one record per RecordID, so a missing field leaves only its own
// record's value empty; any other layout is read as parallel lists (record i takes the i-th
// element of each name). A record whose values hold more than the per-record limit is skipped
// and its text is not kept beyond the limit.
//
// The reader knows nothing of the database: whoever receives the records decides, once the
// answer has ended, whether the answer was sound (well-formed, no document type, a root
// Response whose first Result reads 1) and so whether to keep them.
class RecordsAnswerReader {
public:
    // The downloaded fields of a kind, in the table's order: Date, the kind's columns, Content.
    static const std::vector<std::string>& fieldsOf(const RecordKindInfo& kind);

    struct Record {
        const RecordKindInfo* kind = nullptr;
        std::string recordId;
        // In the order of fieldsOf(kind); empty where the answer lacks one.
        std::vector<std::string> values;
        // What a server that answers changes since a marker adds to each record: Action (A, E
        // or D: deleted records are answered too), Changed and SyncKey; empty otherwise.
        std::array<std::string, 3> sync;
        const std::string& action() const { return sync[0]; }
        const std::string& changed() const { return sync[1]; }
        const std::string& key() const { return sync[2]; }
    };
    using RecordSink = std::function<void(Record&)>;

    struct Outcome {
        // Well-formed to its end and without a document type.
        bool complete = false;
        // The data-server code: the first Result child of a root named Response; 0 otherwise.
        int code = 0;
        int skippedOversized = 0;
        // The answer's Marker: present when the server answered only what changed since the
        // marker the request gave (a server without that answers every record and no marker).
        std::optional<std::string> marker;
    };

    // maxRecordBytes 0: no limit on one record.
    explicit RecordsAnswerReader(RecordSink sink, std::size_t maxRecordBytes = 0);
    ~RecordsAnswerReader();
    RecordsAnswerReader(const RecordsAnswerReader&) = delete;
    RecordsAnswerReader& operator=(const RecordsAnswerReader&) = delete;

    // False once the answer is known to be damaged; later chunks are ignored.
    bool feed(std::string_view chunk);
    // Ends the answer (no more chunks) and tells what it was.
    Outcome finish();

    // Whether the Result code has been read already (it normally comes before the records).
    bool hasCode() const;
    int code() const;
    // Whether the root element has begun, and whether it is Response (outside any namespace).
    bool hasRoot() const;
    bool rootIsResponse() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// Tells from an answer's first bytes whether it can be the records answer: a well-formed start
// (a declaration, comments and white space allowed) up to a root element Response within the
// first MaxBytes. Anything else is known at once not to be one, so its transfer can stop
// before it is kept. Bytes after the verdict are not looked at.
class RecordsAnswerOpening {
public:
    static constexpr std::size_t MaxBytes = 4096;
    enum class Verdict { Undecided, Records, NotRecords };

    Verdict feed(std::string_view chunk);

private:
    RecordsAnswerReader m_reader { [](RecordsAnswerReader::Record&) { } };
    std::size_t m_read = 0;
    Verdict m_verdict = Verdict::Undecided;
};
