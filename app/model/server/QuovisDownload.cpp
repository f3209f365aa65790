// The activity download after a login: every record the data server holds for the account,
// stored locally as already sent.

#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/server/ActivityDownloadStore.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/QuovisDelegate.h"
#include "app/model/server/RecordsAnswerReader.h"

#include "platform/base/Log.h"


int Quovis::dataServerOutcome(const AnswerDocument& answer)
{
    // A page that happens to be XML but is no data-server answer must not read as success.
    if (answer.values("/Response/Result").empty())
        return 0;
    return answer.dataServerCode();
}

int Quovis::DownloadBabyActivity(const std::optional<std::vector<std::uint8_t>>& answer, const std::string& userId)
{
    if (!answer)
        return 0;
    ActivityDownloadStore store(userId, ActivityDownloadStore::MaxRecordBytes);
    store.feed(std::string_view(reinterpret_cast<const char*>(answer->data()), answer->size()));
    return store.finish();
}

int Quovis::DownloadBabyActivity(const platform::BodySpool& answer, const std::string& userId)
{
    ActivityDownloadStore store(userId, ActivityDownloadStore::MaxRecordBytes);
    // A damaged answer is known as such at its first bad byte; the rest is not worth reading.
    if (!answer.read([&store](std::string_view piece) { return store.feed(piece); })) {
        platform::Log::error("download: the answer could not be read back from its file");
        return 0;
    }
    return store.finish();
}

std::shared_ptr<Quovis> Quovis::StartDownload(const std::string& userId)
{
    if (!isUsableUserId(userId)) {
        platform::Log::error("download: not started: no account to fetch for");
        return nullptr;
    }
    std::shared_ptr<Quovis> download(new Quovis());
    download->m_self = download;
    download->m_MyUserId = userId;
    HttpParameterMap params;
    params.emplace("UserID", userId);
    params.emplace("Date", "0000-00-00");
    // The answer holds every record of the account, so it has no size limit: it goes to a
    // file as it arrives and is read from there in pieces. An answer that does not open as the
    // records document is refused at its first bytes, before any of it is kept.
    auto opening = std::make_shared<RecordsAnswerOpening>();
    auto admits = [opening](std::string_view piece) {
        if (opening->feed(piece) != RecordsAnswerOpening::Verdict::NotRecords)
            return true;
        platform::Log::error("download: the answer does not open as the records document; refused");
        return false;
    };
    download->m_request
        = HttpUploadFileManager::initSpooledWithURL(Settings::shared().dataServerBase() + "DownloadBabyActivities.php", params, std::move(admits));
    download->m_request->setDelegate(download);
    return download;
}

void Quovis::setDelegate(std::weak_ptr<QuovisDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

std::shared_ptr<QuovisDelegate> Quovis::delegate() const
{
    return m_delegate.lock();
}

void Quovis::HttpUploadFileManagerDidFinish(const platform::HttpBody& body)
{
    answerArrived(std::optional<platform::HttpBody>(body));
}

void Quovis::HttpUploadFileManagerDidFinishSpooled(const platform::BodySpool& answer)
{
    answerArrived(answer);
}

template<typename Answer>
void Quovis::answerArrived(const Answer& answer)
{
    // Held until the end of this call, which releases the download.
    const std::shared_ptr<Quovis> self = m_self;
    const SyncOutcome checkup = Quovis::BabyCheckDownload(m_MyUserId);
    const SyncOutcome wishList = Quovis::WishListDownload(m_MyUserId);
    // The records go in only when the check-up profile and the wish list were fetched too:
    // storing them ends a pending restore, which must not end with part of the data missing.
    int code = 0;
    if (checkup == SyncOutcome::Failed || wishList == SyncOutcome::Failed)
        platform::Log::info("download: the check-up profile or the wish list could not be fetched; the records wait for the next try");
    else
        code = Quovis::DownloadBabyActivity(answer, m_MyUserId);
    // The main thread is the one place that folds the log back into the database file.
    Database::checkpoint();
    notifyAndRelease(code != 0);
}

void Quovis::HttpUploadFileManagerReceiveData(std::int64_t, std::int64_t received, std::int64_t expected)
{
    if (m_progress)
        m_progress(received, expected);
}

void Quovis::HttpUploadFileManagerError(const platform::HttpError& error)
{
    const std::shared_ptr<Quovis> self = m_self;
    platform::Log::info("download: the request failed: " + error.message);
    notifyAndRelease(false);
}

void Quovis::notifyAndRelease(bool finished)
{
    m_MyUserId.clear();
    m_request.reset();
    auto delegate = m_delegate.lock();
    // Released before the delegate hears of it, so a delegate that starts another download
    // finds this one gone; the caller's copy of `self` keeps the object until it returns.
    m_self.reset();
    if (delegate)
        delegate->DownloadActivitiesFinish(finished);
}
