/*
 * Asks the data server for the account's records on a worker thread and merges the answer on the
 * main thread. request() hands the account and its stored marker to fetch(), whose result is
 * posted back to finish(); that merges it, posts the changes and releases the waiting callbacks.
 * The flags, callback lists and timer carry no lock, so they may be touched on the main thread
 * alone.
 */
#include "app/model/server/RecordSync.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/server/ActivityDownloadStore.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/RecordPlacement.h"

#include "platform/base/Log.h"
#include "platform/base/Workers.h"

namespace {

// The check-up profile or the wish list as the server holds it; none when it holds none or
// could not be read. Since asks a server that keeps it for the time of the last change.
std::optional<RecordMerge::SingleRow> fetchSingleRow(const std::string& userId, const std::string& path, const std::string& prefix,
    const std::vector<std::string>& names)
{
    HttpParameterMap params;
    params.emplace("UserID", userId);
    params.emplace("Since", "0");
    const AnswerDocument answer = AnswerDocument::parse(Quovis::dataServerPost(path, params));
    if (Quovis::dataServerOutcome(answer) != 1)
        return std::nullopt;
    RecordMerge::SingleRow row;
    for (const std::string& name : names)
        row.values.push_back(answer.value(prefix + name));
    const std::string changed = answer.value(prefix + "Changed");
    // At most 18 digits pass, so std::stoll cannot overflow or throw: 18 nines still fit 64 bits.
    // Text such as "12a" leaves the time at its default.
    if (!changed.empty() && changed.find_first_not_of("0123456789") == std::string::npos && changed.size() < 19)
        row.changed = std::stoll(changed);
    return row;
}

}

RecordSync& RecordSync::shared()
{
    // Never deleted, so the timer's captured this and the lambdas posted to the main loop stay
    // valid until the process ends.
    static RecordSync* instance = new RecordSync();
    return *instance;
}

void RecordSync::requestFromAnyThread()
{
    platform::RunLoop::main().post([] { shared().request(); });
}

void RecordSync::request(std::function<void()> then)
{
    // Requests made while a read runs share one later read: the running one may have been answered
    // before the change that prompted them.
    if (m_running) {
        m_again = true;
        if (then)
            m_thenAgain.push_back(std::move(then));
        return;
    }
    const std::string userId = AppStatus::singtonAppStatus()->UMail();
    std::string marker;
    bool startable = Quovis::isUsableUserId(userId);
    if (startable) {
        SqliteDatabase db = Database::open();
        startable = db.isOpen() && !RestorePending::isPending(db, userId);
        if (startable)
            marker = SyncSchema::marker(db, userId);
    }
    if (!startable) {
        if (then)
            then();
        return;
    }
    if (then)
        m_thenRunning.push_back(std::move(then));
    // Taken before the request goes out and carried to RecordMerge::apply, which so gets the value
    // as it stood when the read began.
    const std::uint64_t marks = RecordPlacement::marks();
    m_running = true;
    try {
        platform::Workers::spawn("RecordSync", [userId, marker, marks, run = m_run] {
            std::optional<RecordMerge::Read> read = fetch(userId, marker);
            platform::RunLoop::main().post([userId, read = std::move(read), marks, run] {
                // A read begun under run 0 is dropped once stop() has made it 1, even when a newer
                // read is already under way, whose flags it would otherwise reset.
                if (run == shared().m_run)
                    shared().finish(userId, read, marks);
            });
        });
    } catch (const std::system_error& e) {
        platform::Log::info(std::string("sync: no thread for the read: ") + e.what());
        m_running = false;
        endWaiting();
    }
}

void RecordSync::stop()
{
    poll(0);
    ++m_run;
    m_running = false;
    m_again = false;
    m_thenRunning.clear();
    m_thenAgain.clear();
}

void RecordSync::endWaiting()
{
    // Moved out first: a callback may call request(), which adds to m_thenRunning while this loop
    // runs.
    auto waiting = std::move(m_thenRunning);
    m_thenRunning.clear();
    for (auto& then : waiting)
        then();
}

std::optional<RecordMerge::Read> RecordSync::fetch(const std::string& userId, const std::string& marker)
{
    HttpParameterMap params;
    params.emplace("UserID", userId);
    params.emplace("Date", "0000-00-00");
    params.emplace("Since", marker.empty() ? std::string("0") : marker);
    const auto body = HttpUploadFileManager::HttpPost(Settings::shared().dataServerBase() + "DownloadBabyActivities.php", params);
    if (!body)
        return std::nullopt;
    RecordMerge::Read read;
    // Records are only gathered here; unless the answer ends complete with code 1 they are thrown
    // away, so a cut answer never reaches the merge.
    RecordsAnswerReader reader([&read](RecordsAnswerReader::Record& record) { read.records.push_back(std::move(record)); },
        ActivityDownloadStore::MaxRecordBytes);
    reader.feed(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    const RecordsAnswerReader::Outcome outcome = reader.finish();
    if (!outcome.complete || outcome.code != 1)
        return std::nullopt;
    read.marker = outcome.marker;
    // A failure here or for the wish list leaves that part empty without failing the read.
    read.checkup = fetchSingleRow(userId, "DownloadAlertUserProfile.php", "/Response/AlertUserProfile/",
        { "Hospital", "Doctor", "InitialCheckup", "RCheckup_1st", "RCheckup_2nd", "RCheckup_3rd", "RCheckup_4th", "RCheckup_5th",
            "RCheckup_6th", "RCheckup_7th" });
    // The answer spells the descriptions' element ItemsDscription.
    read.wishList = fetchSingleRow(userId, "DownloadWishList.php", "/Response/WishList/",
        { "UserID", "Nickname", "ItemsIndex", "ItemsName", "ItemsQty", "ItemsSelection", "ItemsDscription", "MsgText", "PhoneNumbers" });
    return read;
}

void RecordSync::finish(const std::string& userId, const std::optional<RecordMerge::Read>& read, std::uint64_t marksWhenAsked)
{
    RecordMerge::Outcome outcome;
    // The account may have changed while the read was under way.
    if (read && userId == AppStatus::singtonAppStatus()->UMail())
        outcome = RecordMerge::apply(userId, *read, marksWhenAsked);
    else if (!read)
        platform::Log::info("sync: the records could not be read; the next read tries again");
    // Cleared before anyone is told, so that a request from the listener or a callback starts a
    // read instead of queuing.
    m_running = false;
    outcome.changes.post();
    if (m_listener)
        m_listener(read.has_value(), outcome);
    endWaiting();
    if (m_again) {
        m_again = false;
        auto again = std::move(m_thenAgain);
        m_thenAgain.clear();
        request();
        // When request() could start nothing, m_running is false and the callbacks run at once
        // instead of waiting for a read that never comes.
        for (auto& then : again) {
            if (m_running)
                m_thenRunning.push_back(std::move(then));
            else
                then();
        }
    }
}

void RecordSync::poll(double minutes)
{
    auto& loop = platform::RunLoop::main();
    if (m_timer)
        loop.cancel(m_timer);
    m_timer = 0;
    m_interval = minutes;
    // Written this way round so that NaN stops the polling too, like zero and negative values.
    if (!(minutes > 0))
        return;
    m_timer = loop.afterInBackground(minutes * 60, [this] {
        // The timer has fired, so its id is forgotten before poll() would cancel it; poll() then
        // arms the next one.
        m_timer = 0;
        request();
        poll(m_interval);
    });
}
