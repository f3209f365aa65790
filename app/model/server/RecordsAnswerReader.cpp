/*
 * Turns the bytes of an answer into records by driving libxml2's push parser with callbacks that
 * find their State through the parser context. State follows the element depth, gathers the
 * children of one kind element and, when that element ends, splits them into records for the sink.
 * Records therefore reach the sink before the answer is known to be sound, and only finish(),
 * called after the last feed(), settles that. RecordsAnswerOpening runs the same reader with a
 * sink that drops everything, just to judge the root element.
 */
#include "app/model/server/RecordsAnswerReader.h"

#include "app/model/records/RecordKind.h"
#include "app/model/server/AnswerDocument.h"

#include "platform/base/Log.h"
#include "platform/base/XmlLibrary.h"

#include <libxml/parserInternals.h>

#include <array>
#include <cstring>
#include <mutex>

namespace {

using platform::xml;

constexpr int recordIdField = -1;
constexpr int otherField = -2;
// The code needs only its leading digits; a Result beyond this is not kept whole.
constexpr std::size_t maxResultBytes = 1024;

struct Child {
    int field;
    std::string value;
};

// A field index at or past the kind's fields names one of the sync fields, in this order.
constexpr std::array<std::string_view, 3> syncFields { "Action", "Changed", "SyncKey" };
// A marker needs only its digits; one beyond this is no marker.
constexpr std::size_t maxMarkerBytes = 64;

// Numbers the kind's fields first and the sync fields after them: with 5 fields, Action is 5,
// Changed 6 and SyncKey 7. setField() relies on this numbering.
int fieldIndex(const std::vector<std::string>& fields, std::string_view name)
{
    if (name == "RecordID")
        return recordIdField;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == name)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < syncFields.size(); ++i)
        if (syncFields[i] == name)
            return static_cast<int>(fields.size() + i);
    return otherField;
}

const RecordKindInfo* kindOfElement(std::string_view name)
{
    for (const RecordKindInfo* kind : RecordKinds::downloadOrder())
        if (kind->element == name)
            return kind;
    return nullptr;
}

}

// The libxml2 context keeps a plain pointer to this, so it must not move or be destroyed while the
// context is in use.
struct RecordsAnswerReader::State {
    RecordSink sink;
    std::size_t maxRecordBytes = 0;
    xmlParserCtxtPtr ctxt = nullptr;
    bool refused = false;
    bool failed = false;

    int depth = 0;
    bool rootSeen = false;
    bool rootIsResponse = false;
    bool resultSeen = false;
    bool inResult = false;
    int resultDepth = 0;
    std::string resultText;
    bool markerSeen = false;
    bool inMarker = false;
    std::string markerText;

    // The kind element being read, its fields and the children read so far.
    const RecordKindInfo* kind = nullptr;
    const std::vector<std::string>* fieldList = nullptr;
    std::vector<Child> children;
    std::vector<bool> oversized; // per child
    bool inField = false;
    std::vector<bool> seen; // per field, while the children are checked
    Record current;
    std::size_t bytesSinceRecordId = 0;
    int skippedOversized = 0;

    void startElement(std::string_view name, bool hasNamespace)
    {
        // Raised on entry and lowered last in endElement(), so both see the same depth for one
        // element: 1 for the root, 2 for Result, Marker and the kinds, 3 for their fields.
        ++depth;
        if (depth == 1) {
            rootSeen = true;
            rootIsResponse = name == "Response" && !hasNamespace;
            return;
        }
        if (!rootIsResponse)
            return;
        if (depth == 2) {
            if (name == "Result" && !resultSeen) {
                resultSeen = true;
                inResult = true;
                resultDepth = depth;
            } else if (name == "Marker" && !markerSeen && !hasNamespace) {
                markerSeen = true;
                inMarker = true;
            } else if (!hasNamespace) {
                kind = kindOfElement(name);
                if (kind) {
                    fieldList = &RecordsAnswerReader::fieldsOf(*kind);
                    children.clear();
                    oversized.clear();
                    bytesSinceRecordId = 0;
                }
            }
            return;
        }
        if (depth == 3 && kind) {
            const int field = fieldIndex(*fieldList, name);
            // Elements nested deeper leave inField alone, so their text joins the field around
            // them.
            inField = field != otherField;
            if (!inField)
                return;
            if (field == recordIdField)
                bytesSinceRecordId = 0;
            children.push_back({ field, {} });
            oversized.push_back(false);
        }
    }

    void endElement()
    {
        if (inResult && depth == resultDepth)
            inResult = false;
        if (depth == 2)
            inMarker = false;
        if (depth == 3)
            inField = false;
        if (depth == 2 && kind) {
            emitKind();
            kind = nullptr;
        }
        --depth;
    }

    void characters(const char* text, int length)
    {
        if (inResult) {
            if (resultText.size() < maxResultBytes)
                resultText.append(text, static_cast<std::size_t>(length));
            return;
        }
        if (inMarker) {
            // Unlike the Result, this can grow past its limit: at exactly 64 bytes a further piece
            // is still added, so finish() sees more than 64 and drops the marker instead of taking
            // a cut one for whole.
            if (markerText.size() <= maxMarkerBytes)
                markerText.append(text, static_cast<std::size_t>(length));
            return;
        }
        if (!inField || children.empty())
            return;
        const auto size = static_cast<std::size_t>(length);
        // With a limit of 100 and 90 bytes kept, a piece of 20 makes 110: the child is marked and
        // the count set to 101, so each later piece fails too until a RecordID or a new kind
        // element resets the count.
        if (maxRecordBytes && bytesSinceRecordId + size > maxRecordBytes) {
            // The record is skipped; nothing more of it is kept.
            oversized.back() = true;
            bytesSinceRecordId = maxRecordBytes + 1;
            return;
        }
        bytesSinceRecordId += size;
        children.back().value.append(text, size);
    }

    // Whether the children form records that each start at their RecordID (no field before
    // the first RecordID, no field twice in one record).
    bool isGroupedByRecord()
    {
        // The list stays empty until the first RecordID, which is how a field ahead of it is
        // noticed. RecordID, Date, RecordID, Date passes; RecordID, RecordID, Date, Date fails at
        // the second Date.
        seen.clear();
        for (const Child& child : children) {
            if (child.field == recordIdField) {
                seen.assign(fieldList->size() + syncFields.size(), false);
                continue;
            }
            const auto index = static_cast<std::size_t>(child.field);
            if (seen.empty() || seen[index])
                return false;
            seen[index] = true;
        }
        return true;
    }

    // The reverse of fieldIndex(): with 5 values, index 6 lands in sync[1], Changed. The record's
    // values must have their full size before this is called.
    void setField(Record& record, int field, std::string&& value)
    {
        const auto index = static_cast<std::size_t>(field);
        if (index < record.values.size())
            record.values[index] = std::move(value);
        else
            record.sync[index - record.values.size()] = std::move(value);
    }

    void deliver(Record& record, bool tooLarge)
    {
        if (tooLarge) {
            ++skippedOversized;
            return;
        }
        sink(record);
    }

    void emitKind()
    {
        if (children.empty())
            return;
        if (isGroupedByRecord()) {
            // One record object for every record of the answer: its lists keep their room.
            Record& record = current;
            bool tooLarge = false;
            bool open = false;
            // A record is known to be complete only when the next RecordID turns up, so it is
            // delivered at that point, and the last one after the loop.
            for (std::size_t i = 0; i < children.size(); ++i) {
                Child& child = children[i];
                if (child.field == recordIdField) {
                    if (open)
                        deliver(record, tooLarge);
                    record.kind = kind;
                    record.recordId = std::move(child.value);
                    // Filled anew each time, since the sink may have moved the list away and a
                    // field absent from this record must not keep the previous one's value.
                    record.values.assign(fieldList->size(), std::string());
                    record.sync = {};
                    tooLarge = oversized[i];
                    open = true;
                } else {
                    setField(record, child.field, std::move(child.value));
                    tooLarge = tooLarge || oversized[i];
                }
            }
            if (open)
                deliver(record, tooLarge);
        } else {
            emitParallel();
        }
        children.clear();
        oversized.clear();
    }

    // Pairs the n-th element of each name with the n-th RecordID. RecordIDs 7 and 8 followed by
    // Dates a and b give 7 with a and 8 with b; a shorter list leaves the later records' values
    // empty, and values beyond the last RecordID are dropped.
    void emitParallel()
    {
        std::vector<std::size_t> ids;
        std::vector<std::vector<std::size_t>> lists(fieldList->size() + syncFields.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i].field == recordIdField)
                ids.push_back(i);
            else
                lists[static_cast<std::size_t>(children[i].field)].push_back(i);
        }
        for (std::size_t r = 0; r < ids.size(); ++r) {
            Record record { kind, std::move(children[ids[r]].value), std::vector<std::string>(fieldList->size()), {} };
            bool tooLarge = oversized[ids[r]];
            // The count kept while reading follows document order, not records, so each record's
            // size is added up again here.
            std::size_t bytes = record.recordId.size();
            for (std::size_t f = 0; f < lists.size(); ++f) {
                if (r >= lists[f].size())
                    continue;
                const std::size_t at = lists[f][r];
                tooLarge = tooLarge || oversized[at];
                bytes += children[at].value.size();
                setField(record, static_cast<int>(f), std::move(children[at].value));
            }
            deliver(record, tooLarge || (maxRecordBytes && bytes > maxRecordBytes));
        }
    }
};

namespace {

using State = RecordsAnswerReader::State;

// The context was created without user data, so libxml2 passes the context itself to the
// callbacks.
State& stateOf(void* ctx)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return *static_cast<State*>(ctxt->_private);
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int, int, const xmlChar**)
{
    stateOf(ctx).startElement(reinterpret_cast<const char*>(localname), uri != nullptr);
}

void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    stateOf(ctx).endElement();
}

void onCharacters(void* ctx, const xmlChar* text, int length)
{
    stateOf(ctx).characters(reinterpret_cast<const char*>(text), length);
}

// A document type is where entities would be declared and external files named; answers never
// need one, so the parse stops at the first sign of it.
void onDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // The flag outlasts the stopped parser: feed() then takes no more and finish() reports the
    // answer as incomplete.
    stateOf(ctx).refused = true;
    xml()->StopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

void onEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    onDoctype(ctx, nullptr, nullptr, nullptr);
}

// Parse errors are expected (HTML pages, cut answers) and are not worth a line on stderr.
void ignoreError(void*, xmlErrorPtr) { }

xmlSAXHandler makeHandler()
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    // Without this value libxml2 would not use the namespace-aware element callbacks or serror.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;
    handler.cdataBlock = onCharacters;
    handler.internalSubset = onDoctype;
    handler.externalSubset = onDoctype;
    handler.entityDecl = onEntityDecl;
    handler.serror = ignoreError;
    return handler;
}

}

const std::vector<std::string>& RecordsAnswerReader::fieldsOf(const RecordKindInfo& kind)
{
    // Asked once per record: made once per kind.
    static const std::array<std::vector<std::string>, 5> lists = [] {
        std::array<std::vector<std::string>, 5> made;
        for (const RecordKindInfo* info : RecordKinds::downloadOrder()) {
            // storeCode is used as the index without a check, so each kind's must lie from 0 to 4
            // and differ from the others', or the fields of two kinds would run together in one
            // list.
            auto& fields = made[static_cast<std::size_t>(info->storeCode)];
            fields.push_back("Date");
            fields.insert(fields.end(), info->columns.begin(), info->columns.end());
            fields.push_back("Content");
        }
        return made;
    }();
    return lists[static_cast<std::size_t>(kind.storeCode)];
}

RecordsAnswerReader::RecordsAnswerReader(RecordSink sink, std::size_t maxRecordBytes)
    : m_state(std::make_unique<State>())
{
    static std::once_flag once;
    // Library set-up is done once for the process, however many readers are made. Without libxml2
    // the reader is still built, and feed() reports the failure.
    if (xml())
        std::call_once(once, [] { xml()->InitParser(); });
    m_state->sink = std::move(sink);
    m_state->maxRecordBytes = maxRecordBytes;
}

RecordsAnswerReader::~RecordsAnswerReader()
{
    if (m_state->ctxt)
        xml()->FreeParserCtxt(m_state->ctxt);
}

bool RecordsAnswerReader::feed(std::string_view chunk)
{
    State& s = *m_state;
    if (s.failed || s.refused)
        return false;
    // An empty chunk creates no parser, so an answer that never had a byte ends as incomplete in
    // finish().
    if (chunk.empty())
        return true;
    if (!s.ctxt) {
        if (!xml()) {
            platform::Log::error("records answer not read: " + platform::xmlUnavailable());
            s.failed = true;
            return false;
        }
        static xmlSAXHandler handler = makeHandler();
        // The first bytes go with the context, so the encoding is seen in the declaration.
        s.ctxt = xml()->CreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
        if (!s.ctxt) {
            s.failed = true;
            return false;
        }
        // Must be in place before the first ParseChunk, whose callbacks find their state through
        // it.
        s.ctxt->_private = &s;
        // No entity expansion, no DTD loading, no network, and libxml2's own limits on depth
        // and text size; but no limit on the whole answer.
        xml()->CtxtUseOptions(s.ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    // Large chunks go in pieces: the parser takes an int length.
    constexpr std::size_t piece = std::size_t(1) << 20;
    for (std::size_t at = 0; at < chunk.size() && !s.failed && !s.refused; at += piece) {
        const std::size_t n = std::min(piece, chunk.size() - at);
        // Failure is final, but records already handed to the sink are not taken back.
        if (xml()->ParseChunk(s.ctxt, chunk.data() + at, static_cast<int>(n), 0) != 0 || !s.ctxt->wellFormed)
            s.failed = true;
    }
    return !s.failed && !s.refused;
}

RecordsAnswerReader::Outcome RecordsAnswerReader::finish()
{
    State& s = *m_state;
    Outcome outcome;
    outcome.skippedOversized = s.skippedOversized;
    if (!s.ctxt || s.failed || s.refused)
        return outcome;
    // The closing call can still run callbacks, so refusal is checked again here and
    // skippedOversized is read once more below.
    if (xml()->ParseChunk(s.ctxt, nullptr, 0, 1) != 0 || !s.ctxt->wellFormed || s.refused || s.depth != 0)
        return outcome;
    outcome.complete = true;
    outcome.code = code();
    if (s.markerSeen && !s.markerText.empty() && s.markerText.size() <= maxMarkerBytes)
        outcome.marker = s.markerText;
    outcome.skippedOversized = s.skippedOversized;
    return outcome;
}

bool RecordsAnswerReader::hasCode() const
{
    // Begun is not enough: while Result is open its text may still be growing.
    return m_state->resultSeen && !m_state->inResult;
}

bool RecordsAnswerReader::hasRoot() const
{
    return m_state->rootSeen;
}

bool RecordsAnswerReader::rootIsResponse() const
{
    return m_state->rootIsResponse;
}

RecordsAnswerOpening::Verdict RecordsAnswerOpening::feed(std::string_view chunk)
{
    if (m_verdict != Verdict::Undecided)
        return m_verdict;
    // Undecided means fewer than 4096 bytes were read, so the subtraction cannot wrap. With 4000
    // read, a chunk of 500 gives only its first 96.
    const std::string_view opening = chunk.substr(0, MaxBytes - m_read);
    m_read += opening.size();
    // Damage is judged before the root, so a Response start followed by broken XML in the same
    // chunk gives NotRecords.
    if (!m_reader.feed(opening))
        m_verdict = Verdict::NotRecords;
    else if (m_reader.hasRoot())
        m_verdict = m_reader.rootIsResponse() ? Verdict::Records : Verdict::NotRecords;
    else if (m_read >= MaxBytes)
        m_verdict = Verdict::NotRecords;
    return m_verdict;
}

int RecordsAnswerReader::code() const
{
    const State& s = *m_state;
    // A Result under another root gives 0, as does a missing one; until hasCode() is true the text
    // may be cut short.
    return s.rootIsResponse && s.resultSeen ? AnswerDocument::readInteger(s.resultText) : 0;
}
