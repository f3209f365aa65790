#pragma once

// The server API: every call to the account server and the data server, and the few local
// queries that derive status from the stored profile. Almost everything is a static member;
// the one use as an object is the download instance (StartDownload), which lives until it has
// told its delegate.
//
// The class is large, so its definitions are spread over one source file per area
// (QuovisStatus.cpp, QuovisAnswers.cpp, ...); each section below names its file.

#include "app/Support/HttpUploadFileManagerDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnswerDocument;
class HttpUploadFileManager;
class QuovisDelegate;

class Quovis : public HttpUploadFileManagerDelegate {
public:
    // --- Status from the local profile (QuovisStatus.cpp) ---

    // The registration level 0-4 from the profile and the reminder profile (makes sure the
    // database exists first): 0 no profile, 1 profile only, 2 check-up data or a birthday but
    // no baby id, 3 a baby id but no check-up data, 4 both. 0 when the database is unreadable.
    static int UserType();
    // YES when the User table holds no row (NO also when the database is unreadable).
    static bool BackRes();
    // Hospital ... RCheckup_7th of the BodyCheck row, ten texts in column order; empty when
    // there is no row or the database does not open.
    static std::vector<std::string> BodyCheckArray();

    // --- Reading server answers (QuovisAnswers.cpp) ---

    // The data-server code: the root's first Result child read as an integer (1 success).
    // No answer, an answer that is not XML or a Result without a number gives 0.
    static int BabyActivityResult(const std::optional<std::vector<std::uint8_t>>& answer);
    // The account-server code: the root element's first attribute read as an integer (1
    // success, 2 e-mail already registered, 3 user name taken); 0 when there is none.
    static int BabyActivityResultTMP(const std::optional<std::vector<std::uint8_t>>& answer);

    // --- Activity upload (QuovisUpload.cpp) ---

    // Starts a worker that sends every unsent activity row of every kind; returns at once.
    static void UploadData();
    // Starts a worker that sends the newest unsent row of one kind, named by its upload
    // number: 0 Sleeping, 1 Feeding, 2 Diapers, 3 Growth, any other Others.
    static void UploadRecord(int uploadNumber);
    // The worker bodies, run on the calling thread. A row is marked sent only while it still
    // holds the state the server accepted; a refused row waits for the next run.
    static void BeginUpload();
    static void BeginUploadSleeping();
    static void BeginUploadFeeding();
    static void BeginUploadDiapers();
    static void BeginUploadGrowth();
    static void BeginUploadOthers();
    // The outcome of a data-server answer: the first Result child of a root named Response,
    // read as an integer; 0 for no document and for any other root.
    static int dataServerOutcome(const AnswerDocument& answer);

    // --- Activity download (QuovisDownload.cpp) ---

    // Starts fetching every activity record of the account `userId` (an e-mail address) and
    // returns the running download at once. Set its delegate before returning to the main
    // loop; the download keeps itself alive until it has told the delegate, so the caller
    // need not hold it. When the answer is in, the reminder profile and the wish list are
    // fetched, the records stored, the log checkpointed and DownloadActivitiesFinish called.
    static std::shared_ptr<Quovis> StartDownload(const std::string& userId);
    void setDelegate(std::weak_ptr<QuovisDelegate> delegate);
    std::shared_ptr<QuovisDelegate> delegate() const;
    const std::string& MyUserId() const { return m_MyUserId; }

    // Stores the activity records of a download answer for `userId`, in one transaction, with
    // flag 1 and Action "A". A row whose RecordID exists locally is skipped (the local row
    // wins), as is a record without a usable RecordID. Returns the answer's code when it is
    // not 1 (nothing stored), 0 when the database cannot be written, else 1.
    static int DownloadBabyActivity(const std::optional<std::vector<std::uint8_t>>& answer, const std::string& userId);

    void HttpUploadFileManagerDidFinish(const platform::HttpBody& body) override;
    void HttpUploadFileManagerError(const platform::HttpError& error) override;

private:
    Quovis() = default;
    void notifyAndRelease(bool finished);

    std::weak_ptr<QuovisDelegate> m_delegate;
    std::string m_MyUserId;
    std::shared_ptr<HttpUploadFileManager> m_request;
    // The download holds itself until it has told its delegate.
    std::shared_ptr<Quovis> m_self;

public:

    // --- Account service (QuovisAccount.cpp) ---

    // --- Push registration and alert messages (QuovisPush.cpp) ---

    // --- Reminder profile and wish-list sync (QuovisProfileSync.cpp) ---

    // Fetch the account's reminder profile / wish list and overwrite the local row.
    static int DownloadBabyCheck(const std::string& userId);
    static int DownloadWishList(const std::string& userId);
};
