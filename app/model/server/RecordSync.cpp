#include "app/model/server/RecordSync.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/server/ActivityDownloadStore.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/RecordPlacement.h"

#include "platform/base/Log.h"
#include "platform/base/Workers.h"

RecordSync& RecordSync::shared()
{
    static RecordSync* instance = new RecordSync();
    return *instance;
}

void RecordSync::requestFromAnyThread()
{
    platform::RunLoop::main().post([] { shared().request(); });
}

void RecordSync::request(std::function<void()> then)
{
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
    const std::uint64_t marks = RecordPlacement::marks();
    m_running = true;
    try {
        platform::Workers::spawn("RecordSync", [userId, marker, marks] {
            std::optional<RecordMerge::Read> read = fetch(userId, marker);
            platform::RunLoop::main().post([userId, read = std::move(read), marks] { shared().finish(userId, read, marks); });
        });
    } catch (const std::system_error& e) {
        platform::Log::info(std::string("sync: no thread for the read: ") + e.what());
        m_running = false;
        auto waiting = std::move(m_thenRunning);
        m_thenRunning.clear();
        for (auto& then : waiting)
            then();
    }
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
    RecordsAnswerReader reader([&read](RecordsAnswerReader::Record& record) { read.records.push_back(std::move(record)); },
        ActivityDownloadStore::MaxRecordBytes);
    reader.feed(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    const RecordsAnswerReader::Outcome outcome = reader.finish();
    if (!outcome.complete || outcome.code != 1)
        return std::nullopt;
    read.marker = outcome.marker;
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
    m_running = false;
    outcome.changes.post();
    if (m_listener)
        m_listener(read.has_value(), outcome);
    auto waiting = std::move(m_thenRunning);
    m_thenRunning.clear();
    for (auto& then : waiting)
        then();
    if (m_again) {
        m_again = false;
        auto again = std::move(m_thenAgain);
        m_thenAgain.clear();
        request();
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
    if (!(minutes > 0))
        return;
    m_timer = loop.afterInBackground(minutes * 60, [this] {
        m_timer = 0;
        request();
        poll(m_interval);
    });
}
