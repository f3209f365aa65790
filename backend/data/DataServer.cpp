#include "backend/data/DataServer.h"

#include "backend/server/AccountPassword.h"
#include "backend/server/ApiRoutes.h"
#include "backend/server/Base64.h"
#include "backend/server/Log.h"
#include "backend/server/LoginThrottle.h"
#include "backend/server/RequestFields.h"
#include "backend/server/TimeText.h"
#include "backend/server/XmlAnswers.h"
#include "common/RecordFieldLimits.h"
#include "common/XmlWriter.h"

#include <httplib.h>

#include <algorithm>

namespace velnor::backend {

using common::XmlWriter;

namespace {

void fail(httplib::Response& response)
{
    response.set_content(XmlAnswers::dataFailure(), XmlAnswers::kContentType);
}

// Response stays open here so that callers can nest their own elements after Result.
XmlWriter& openSuccess(XmlWriter& xml)
{
    return xml.declaration().open("Response").element("Result", "1");
}

void answer(httplib::Response& response, XmlWriter& xml)
{
    response.set_content(xml.str(), XmlAnswers::kContentType);
}

void succeed(httplib::Response& response)
{
    XmlWriter xml;
    openSuccess(xml);
    answer(response, xml);
}

// One record's fields: its free texts (Content, an Others title) and the short values (dates,
// times, amounts), so that a record stays small enough for any device to restore. The app's
// import refuses what these refuse.
constexpr size_t kRecordTextBytes = common::RecordFieldLimits::textBytes;
constexpr size_t kRecordValueBytes = common::RecordFieldLimits::valueBytes;

// A download's answer is written into one block with room for this much text (about 100,000
// records of the usual size), so that it is not copied while it grows: each copy held the old
// text and the new at once, and 16 downloads growing at the same moment held twice their
// answers. A block this large is mapped on its own (main.cpp), so only the pages written take
// memory.
constexpr size_t kDownloadRoomBytes = 16 * 1024 * 1024;

bool parseRecordId(const std::string& text, std::int64_t& out)
{
    // Eighteen digits reach at most 999,999,999,999,999,999, which fits a signed 64-bit number, so
    // stoll cannot overflow and throw. Signs and blanks are refused too, so an id is never
    // negative.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoll(text);
    return true;
}

// When the sender changed what it sends (an optional field, in milliseconds); when it arrived
// for a sender that does not say.
std::int64_t changedOf(const RequestFields& fields, std::int64_t now)
{
    std::int64_t changed = 0;
    return parseRecordId(fields.optionalText("Changed"), changed) ? changed : now * 1000;
}

bool isDigits(const std::string& text, size_t length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One or more numbers joined with ";", each of digits with an optional "+" (and the keypad's
// "*" and "#").
bool arePhoneNumbers(const std::string& text)
{
    if (text.empty())
        return false;
    // With "12;34" the first pass cuts "12" and sets start to 3; the second finds no ";", so end
    // becomes the size 5, "34" is cut and start 6 ends the loop. The loop also runs when start
    // equals the size: a trailing ";" as in "12;" then yields an empty number and the list is
    // refused.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find(';', start), text.size());
        std::string number = text.substr(start, end - start);
        bool ok = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#';
        });
        if (!ok)
            return false;
        start = end + 1;
    }
    return true;
}

const char* kindElement(char kind)
{
    switch (kind) {
    case 'S': return "Sleeping";
    case 'F': return "Feeding";
    case 'D': return "Diapers";
    case 'G': return "Growth";
    // O, the one other letter uploadActivity lets in, lands here.
    default: return "Others";
    }
}

void writeRecord(XmlWriter& xml, const ActivityRecord& r, bool withChange = false)
{
    // Every element of the kind is written, empty ones too, so the parallel lists a reader
    // takes from the answer stay aligned record by record.
    xml.open(kindElement(r.kind)).element("RecordID", std::to_string(r.recordId)).element("Date", r.date);
    switch (r.kind) {
    case 'S':
        xml.element("StartTime", r.startTime).element("EndTime", r.endTime);
        break;
    case 'F':
        xml.element("Time", r.time).element("Volume", r.volume).element("FoodType", r.foodType);
        break;
    case 'D':
        xml.element("Time", r.time).element("Color", r.color);
        break;
    case 'G':
        xml.element("Time", r.time).element("Height", r.height).element("Weight", r.weight);
        break;
    default:
        xml.element("Title", r.title).element("StartTime", r.startTime).element("EndTime", r.endTime);
    }
    xml.element("Content", r.content);
    if (withChange)
        xml.element("Action", r.action).element("Changed", std::to_string(r.changed)).element("SyncKey", r.syncKey);
    xml.close();
}

}

DataServer::DataServer(Stores& stores, LoginThrottle& throttle)
    : m_stores(stores)
    , m_throttle(throttle)
    , m_messages(stores)
{
}

void DataServer::install(ApiRoutes& routes)
{
    using Family = ApiRoutes::Family;
    // Wraps a member function as a route handler. The lambda holds this, so the object must live
    // as long as the server may call its routes.
    auto bindTo = [this](void (DataServer::*method)(const httplib::Request&, httplib::Response&)) {
        return [this, method](const httplib::Request& q, httplib::Response& r) { (this->*method)(q, r); };
    };
    routes.post(R"(/data/UploadBabyActivity\.php)", Family::Data, bindTo(&DataServer::uploadActivity));
    routes.post(R"(/data/DownloadBabyActivities\.php)", Family::Data, bindTo(&DataServer::downloadActivities));
    routes.post(R"(/data/RegisterToken\.php)", Family::Data, bindTo(&DataServer::registerToken));
    routes.post(R"(/data/DownloadAlertMessage\.php)", Family::Data, bindTo(&DataServer::downloadAlertMessage));
    routes.post(R"(/data/UploadAlertUserProfile\.php)", Family::Data, bindTo(&DataServer::uploadAlertUserProfile));
    routes.post(R"(/data/DownloadAlertUserProfile\.php)", Family::Data, bindTo(&DataServer::downloadAlertUserProfile));
    routes.post(R"(/data/UploadWishList\.php)", Family::Data, bindTo(&DataServer::uploadWishList));
    routes.post(R"(/data/DownloadWishList\.php)", Family::Data, bindTo(&DataServer::downloadWishList));
    routes.post(R"(/data/SendMMS\.php)", Family::Data, bindTo(&DataServer::sendMms));
}

std::optional<AccountRef> DataServer::account(const RequestFields& fields)
{
    std::string email = fields.email("UserID");
    if (email.empty())
        return std::nullopt;
    return m_stores.accounts.known(email);
}

void DataServer::uploadActivity(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    std::string event = fields.text("Event");
    ActivityRecord r;
    if (!owner || event.size() != 1 || std::string("SFDGO").find(event[0]) == std::string::npos)
        return fail(response);
    r.kind = event[0];
    if (!parseRecordId(fields.text("RecordID"), r.recordId))
        return fail(response);
    r.date = fields.text("Date", kRecordValueBytes);
    r.content = fields.text("Content", kRecordTextBytes);
    r.action = fields.text("Action", kRecordValueBytes);
    if (r.action != "A" && r.action != "E" && r.action != "D")
        return fail(response);
    switch (r.kind) {
    case 'S':
        r.startTime = fields.text("StartTime", kRecordValueBytes);
        r.endTime = fields.text("EndTime", kRecordValueBytes);
        break;
    case 'F':
        r.time = fields.text("Time", kRecordValueBytes);
        r.volume = fields.text("Volume", kRecordValueBytes);
        r.foodType = fields.text("FoodType", kRecordValueBytes);
        break;
    case 'D':
        r.time = fields.text("Time", kRecordValueBytes);
        r.color = fields.text("Color", kRecordValueBytes);
        break;
    case 'G':
        r.time = fields.text("Time", kRecordValueBytes);
        r.height = fields.text("Height", kRecordValueBytes);
        r.weight = fields.text("Weight", kRecordValueBytes);
        break;
    default:
        r.title = fields.text("Title", kRecordTextBytes);
        r.startTime = fields.text("StartTime", kRecordValueBytes);
        r.endTime = fields.text("EndTime", kRecordValueBytes);
    }
    r.received = TimeText::now();
    // Optional fields of an app that reads records again; without them the latest upload wins.
    // A value that cannot be read counts as absent.
    ActivityPlacement placement;
    if (!parseRecordId(fields.optionalText("Changed"), r.changed))
        r.changed = r.received * 1000;
    r.syncKey = fields.optionalText("SyncKey");
    if (r.syncKey.size() > kRecordValueBytes)
        r.syncKey.clear();
    placement.isNew = fields.optionalText("New") == "1";
    if (placement.isNew && !parseRecordId(fields.optionalText("Above"), placement.above))
        placement.above = 0;
    const std::int64_t keptUnder = m_stores.activities.store(owner->email, r, placement);
    XmlWriter xml;
    openSuccess(xml);
    // Where a new record was kept, which differs from its RecordID when another record held that.
    if (placement.isNew)
        xml.element("RecordID", std::to_string(keptUnder));
    answer(response, xml);
}

void DataServer::downloadActivities(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    if (!owner)
        return fail(response);
    std::string from = fields.text("Date");
    XmlWriter xml;
    xml.reserve(kDownloadRoomBytes);
    openSuccess(xml);
    std::int64_t since = 0;
    if (parseRecordId(fields.optionalText("Since"), since)) {
        // Only what changed since the reader's marker, deletions too, after the new marker. The
        // marker is read first: a record stored meanwhile may come now and again next time,
        // but never fall between two reads.
        xml.element("Marker", std::to_string(m_stores.activities.marker(owner->email)));
        m_stores.activities.eachChanged(owner->email, from, since, [&](const ActivityRecord& record) { writeRecord(xml, record, true); });
    } else {
        // Written as the rows are read, and moved into the answer.
        m_stores.activities.eachLive(owner->email, from, [&](const ActivityRecord& record) { writeRecord(xml, record); });
    }
    response.body = xml.take();
    response.set_header("Content-Type", XmlAnswers::kContentType);
}

void DataServer::registerToken(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    std::string token = fields.text("TokenValue");
    bool hex = !token.empty() && token.size() <= 512
        && std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (!owner || !hex)
        return fail(response);
    m_stores.accounts.setPushToken(owner->email, token);
    Log::info("push token stored for account " + std::to_string(owner->id));
    succeed(response);
}

void DataServer::downloadAlertMessage(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    std::string after = fields.text("Date");
    // AlertMessages::due compares dates as strings, which matches time order only when both sides
    // have the same 14-digit form; a shorter text would compare wrongly instead of failing.
    if (!owner || !isDigits(after, 14))
        return fail(response);
    XmlWriter xml;
    openSuccess(xml).open("AlertMessage");
    // Message and Date are written as neighbours with no element around the pair, so a reader has
    // to match them by order.
    for (const auto& message : m_messages.due(*owner, after, TimeText::now()))
        xml.element("Message", message.text).element("Date", message.datestr);
    xml.close();
    answer(response, xml);
}

void DataServer::uploadAlertUserProfile(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    if (!owner)
        return fail(response);
    FieldValues values;
    for (const auto& name : Stores::checkupProfileFields())
        values[name] = fields.text(name);
    std::int64_t now = TimeText::now();
    m_stores.checkupProfiles.store(owner->email, values, now, changedOf(fields, now));
    m_messages.deriveReminders(*owner, values, now);
    succeed(response);
}

void DataServer::downloadAlertUserProfile(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    // An account that never sent a profile gets a failure, so the app keeps its own row.
    auto values = owner ? m_stores.checkupProfiles.load(owner->email) : std::nullopt;
    if (!values)
        return fail(response);
    XmlWriter xml;
    openSuccess(xml).open("AlertUserProfile").element("UserID", owner->email);
    for (const auto& name : Stores::checkupProfileFields())
        xml.element(name, (*values)[name]);
    if (fields.has("Since"))
        xml.element("Changed", (*values)[FieldRowStore::changedKey]);
    xml.close();
    answer(response, xml);
}

void DataServer::uploadWishList(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    if (!owner)
        return fail(response);
    FieldValues values;
    for (const auto& name : Stores::wishListFields())
        values[name] = fields.text(name);
    const std::int64_t now = TimeText::now();
    m_stores.wishLists.store(owner->email, values, now, changedOf(fields, now));
    Log::info("wish list stored for account " + std::to_string(owner->id));
    succeed(response);
}

void DataServer::downloadWishList(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto owner = account(fields);
    auto values = owner ? m_stores.wishLists.load(owner->email) : std::nullopt;
    if (!values)
        return fail(response);
    XmlWriter xml;
    openSuccess(xml).open("WishList").element("UserID", owner->email);
    for (const auto& name : Stores::wishListFields()) {
        // The app reads the descriptions from an element spelled ItemsDscription.
        xml.element(name == "ItemsDescription" ? "ItemsDscription" : name, (*values)[name]);
    }
    if (fields.has("Since"))
        xml.element("Changed", (*values)[FieldRowStore::changedKey]);
    xml.close();
    answer(response, xml);
}

void DataServer::sendMms(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    // The app sends the account password in Nickname; the message goes out only for the
    // account's owner. The password is checked against the account as stored now.
    std::string password = fields.text("Nickname");
    std::string email = fields.email("UserID");
    auto owner = email.empty() ? std::nullopt : m_stores.accounts.findByEmail(email);
    if (!m_throttle.mayTry(email, request.remote_addr)) {
        Log::info("SendMMS refused: too many wrong passwords in a row");
        return fail(response);
    }
    if (!owner || !AccountPassword::matches(m_stores.accounts, *owner, password)) {
        m_throttle.failed(email, request.remote_addr);
        Log::info("SendMMS refused: unknown account or wrong password");
        return fail(response);
    }
    m_throttle.succeeded(email);
    OutboxMessage message;
    message.text = fields.text("Text");
    message.content = fields.text("Content");
    message.phoneNumbers = fields.text("PhoneNumbers");
    auto picture = Base64::decode(fields.text("Photo"));
    bool jpeg = picture && picture->size() > 3 && static_cast<unsigned char>((*picture)[0]) == 0xFF
        && static_cast<unsigned char>((*picture)[1]) == 0xD8;
    if (!jpeg) {
        Log::info("SendMMS refused: the photo is no base64 JPEG");
        return fail(response);
    }
    message.picture = std::move(*picture);
    if (!arePhoneNumbers(message.phoneNumbers)) {
        Log::info("SendMMS refused: bad phone numbers");
        return fail(response);
    }
    message.sent = TimeText::now();
    auto id = m_stores.outbox.add(owner->email, message);
    Log::info("MMS " + std::to_string(id) + " put into the outbox");
    succeed(response);
}

}
