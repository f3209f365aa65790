#pragma once

// The server API: every call to the account server and the data server, and the few local
// queries that derive status from the stored profile. Almost everything is a static member;
// the one use as an object is the download instance (StartDownload), which lives until it has
// told its delegate.
//
// The class is large, so its definitions are spread over one source file per area
// (QuovisStatus.cpp, QuovisAnswers.cpp, ...); each section below names its file.

#include "app/model/Support/HttpParameter.h"
#include "app/model/Support/HttpUploadFileManagerDelegate.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnswerDocument;
enum class DatabaseProblem;
class HttpUploadFileManager;
class QuovisDelegate;
namespace velnor::common {
class SqliteDatabase;
}
using velnor::common::SqliteDatabase;

namespace platform {
class Image;
}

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

    // Every POST to the data server goes through here: DataServerBase + `path`. A request
    // whose UserID is missing or empty is not sent and gives no body, since the data server
    // would file it under no account.
    static std::optional<std::vector<std::uint8_t>> dataServerPost(const std::string& path, const HttpParameterMap& params);
    // Whether a data-server request may carry this identity.
    static bool isUsableUserId(const std::string& userId);

    // --- Activity upload (QuovisUpload.cpp) ---

    // Starts a worker that sends every unsent activity row of every kind; returns at once.
    static void UploadData();
    // Starts a worker that sends the newest unsent row of one kind, named by its upload
    // number: 0 Sleeping, 1 Feeding, 2 Diapers, 3 Growth, any other Others. A save that wrote
    // several rows at once asks for that many: the worker sends the newest unsent row that
    // many times over, one after another, so each send finds the next row.
    static void UploadRecord(int uploadNumber, int rows = 1);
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
    // returns the running download at once (none for an empty identity: nothing is sent). Set its delegate before returning to the main
    // loop; the download keeps itself alive until it has told the delegate, so the caller
    // need not hold it. When the answer is in, the reminder profile and the wish list are
    // fetched, the records stored, the log checkpointed and DownloadActivitiesFinish called.
    static std::shared_ptr<Quovis> StartDownload(const std::string& userId);
    void setDelegate(std::weak_ptr<QuovisDelegate> delegate);
    std::shared_ptr<QuovisDelegate> delegate() const;
    // Told on the main thread how much of the records answer has arrived: the bytes so far and
    // the answer's length (-1 when the server gave none).
    using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    const std::string& MyUserId() const { return m_MyUserId; }

    // Stores the activity records of a download answer for `userId`, in one transaction, with
    // flag 1 and Action "A". A row whose RecordID exists locally is skipped (the local row
    // wins), as is a record without a usable RecordID. Returns the answer's code when it is
    // not 1 (nothing stored), 0 when the database cannot be written, else 1.
    // A record beyond ActivityDownloadStore::MaxRecordBytes is skipped; the others are stored.
    static int DownloadBabyActivity(const std::optional<std::vector<std::uint8_t>>& answer, const std::string& userId);
    // The same for an answer kept on disk, which is read in pieces and never held whole.
    static int DownloadBabyActivity(const platform::BodySpool& answer, const std::string& userId);

    void HttpUploadFileManagerDidFinish(const platform::HttpBody& body) override;
    void HttpUploadFileManagerDidFinishSpooled(const platform::BodySpool& answer) override;
    void HttpUploadFileManagerError(const platform::HttpError& error) override;
    void HttpUploadFileManagerReceiveData(std::int64_t thisChunk, std::int64_t received, std::int64_t expected) override;

private:
    Quovis() = default;
    // The answer is in: the check-up profile and the wish list first, then the records.
    template<typename Answer>
    void answerArrived(const Answer& answer);
    void notifyAndRelease(bool finished);

    std::weak_ptr<QuovisDelegate> m_delegate;
    std::string m_MyUserId;
    std::shared_ptr<HttpUploadFileManager> m_request;
    Progress m_progress;
    // The download holds itself until it has told its delegate.
    std::shared_ptr<Quovis> m_self;

public:

    // --- Account service (QuovisAccount.cpp) ---

    // The profile answers the registration screens fill: "email", "password", "username",
    // "mobile", "nickname", "sex", "age", "parentnickname", "parentsex", "parentmobile",
    // "isiphoneuser", "bbnickname", "bbsex", "bbbirthday" as texts, and "bbbabypic" as an
    // image (already made square by scaleImage) or empty text. A missing key counts as empty.
    using RegistrationMap = std::map<std::string, HttpParameter>;
    // The code of a registration, profile or baby call that this device could not store
    // (the server may have taken it); lastLocalProblem() says why. Never reported as success.
    static constexpr int LocalStoreFailed = -1;
    static DatabaseProblem lastLocalProblem();
    enum class RegistrationKind {
        Quick,
        Full,
    };

    // Quick registration (reg.action with the user name as nickname too). On code 1 the
    // profile row is created. Returns the account server's code: 1 success, 2 e-mail already
    // registered, 3 user name taken, anything else failure; LocalStoreFailed when the row
    // could not be stored, or when the database is known unusable (then nothing is sent).
    static int regist(const RegistrationMap& map);
    // Full registration with the partner, then the baby (addbaby.action). Returns 1 only when
    // both were accepted; the code of the failed step otherwise. The profile row exists as
    // soon as the account was accepted. LocalStoreFailed as for regist.
    static int registall(const RegistrationMap& map);
    // Reads the code of a reg.action answer; on code 1 creates the profile row and, for a
    // full registration, returns the code of AddBaby with the same map.
    static int FastRegResult(const std::optional<std::vector<std::uint8_t>>& answer, const RegistrationMap& map, RegistrationKind kind);
    // Profile update (updateinfo.action), then the baby step (AddBaby without a baby id,
    // UPDateBady with one). A refused update returns its code without the baby step; the
    // local profile is written only when the baby step returns 1 (LocalStoreFailed when that
    // write fails).
    static int updateRegist(const RegistrationMap& map);
    // The steps of a full registration one by one, for a save that records each step the
    // server accepted before it takes the next (RegistrationSave). What the account server
    // said: whether the answer could be read at all (a result document: without one the
    // request may or may not have been carried out), its code and the ids it named.
    struct AccountAnswer {
        bool readable = false;
        int code = 0;
        std::string userId;
        std::string babyId; // the last baby the answer names
    };
    static AccountAnswer readAccountAnswer(const std::optional<std::vector<std::uint8_t>>& body);
    // The full reg.action; stores nothing.
    static AccountAnswer registerAccount(const RegistrationMap& map);
    // addbaby.action; stores nothing.
    static AccountAnswer addBabyOnly(const RegistrationMap& map);
    // The profile row of a registered account (the password to the credential store), on the
    // caller's connection inside its transaction.
    static bool storeRegisteredProfile(const SqliteDatabase& db, const std::string& userId, const RegistrationMap& map);
    // The upright photo to babyPic.jpg (when the map holds one); then, on the caller's
    // connection, the baby's columns and, when given, its id.
    static void storeBabyPhoto(const RegistrationMap& map);
    static bool storeBabyColumns(const SqliteDatabase& db, const RegistrationMap& map, const std::string& babyId);

    // Register / update the baby (multipart POST). On code 1 the upright photo replaces
    // babyPic.jpg (when the map holds one), the baby columns are stored, AddBaby also stores
    // the new baby id, and the level becomes 4. LocalStoreFailed when the server took the
    // baby but its columns could not be stored.
    static int AddBaby(const RegistrationMap& map);
    static int UPDateBady(const RegistrationMap& map);
    // Stores /result/babyinfo/babyid of an addbaby.action answer in every User row; false
    // when it could not be stored.
    static bool UploadBabyId(const std::optional<std::vector<std::uint8_t>>& answer);
    // Fetches the photo at `address`; a body that is a picture replaces babyPic.jpg. No
    // answer, an empty body or one that is no picture leaves the old file.
    static void DownloadBadyPic(const std::string& address);
    // Writes the picture as JPEG at the best quality to babyPic.jpg, atomically. False (and
    // the old file kept) when it could not be written.
    static bool saveImage(const std::shared_ptr<platform::Image>& image);
    // The 150 x 150 point baby photo: the upright picture drawn 150 points across its shorter
    // side and the middle square of that drawing. None for no picture or an empty one.
    static std::shared_ptr<platform::Image> scaleImage(const std::shared_ptr<platform::Image>& image);
    // A copy turned and mirrored by its orientation flag into an upright picture (flag Up);
    // the quarter turns swap width and height. No scaling.
    static std::shared_ptr<platform::Image> rotateImage(const std::shared_ptr<platform::Image>& image);

    // --- Push registration and alert messages (QuovisPush.cpp) ---

    // The push switch (RemoteNotification.Reg): register for sound and alert messages and
    // store 1 / unregister and store 0.
    static void OpenReg();
    static void CloseReg();
    // Registers or unregisters as the stored switch says (registers when it cannot be read).
    static void BeginReg();
    // The stored switch: RemoteNotification.Reg is not 0 (no row reads as off, a database that
    // cannot be read as on).
    static bool StoredReg();
    // The platform delivered its token (printed form "<xxxxxxxx ...>"): stores the token text
    // and registers it with the data server for `userMail`, waiting for the answer.
    static void GetToken(const std::string& printedToken, const std::string& userMail);
    // The token text: the printed form without its brackets and spaces, in lower case.
    static std::string tokenText(const std::string& printedToken);
    // Keeps the token text in AppStatus and in every User row (none without a profile).
    static void saveToken(const std::string& token);
    // Registers the token with the data server on a tracked worker and returns at once.
    static void Registration(const std::string& userMail, const std::string& token);
    // The worker body: [e-mail, token text]; touches neither the database nor AppStatus.
    static void RegTamrel(const std::vector<std::string>& mailAndToken);
    static void RemoteNotificationsWithError(const std::string& error);
    // A push message while the app runs: the text to show, the aps -> alert text (or the body
    // of an alert dictionary); empty when the payload carries none.
    static std::string ReceiveRemoteNotification(const nlohmann::json& payload);
    // Fetches the alert messages dated after the newest one stored and appends them to pushmsg.
    static void DownloadAlertMessage(const std::string& userMail);
    // Every stored alert message, newest first; empty when there are none.
    static std::vector<std::string> TArray();

    // --- Reminder profile and wish-list sync (QuovisProfileSync.cpp) ---

    // Reminder profile list: Hospital, Doctor, InitialCheckup, RCheckup_1st ... RCheckup_7th,
    // UserID, HUDID, HSex, HToken, HName, HNumber, PSex, PName, PNumber, ExpectBDay (20 texts;
    // missing ones are sent empty, further ones ignored). Stores the first ten locally, then
    // sends all twenty; gives whether the data server took them.
    static bool UploadAlertUserProfile(const std::vector<std::string>& profile);
    static bool BeginUploadloadAlertUserProfile(const std::vector<std::string>& profile);
    // Fetch the account's reminder profile / wish list and overwrite the local row; true when
    // stored. A refused or unreadable answer leaves the local row as it was.
    static bool DownloadBabyCheck(const std::string& userId);
    static bool DownloadWishList(const std::string& userId);
    // The same downloads, telling a server that holds nothing for the account (a readable
    // refusal: the local row stays) from one that could not be read or stored.
    enum class SyncOutcome {
        Stored,
        NoneOnServer,
        Failed,
    };
    static SyncOutcome BabyCheckDownload(const std::string& userId);
    static SyncOutcome WishListDownload(const std::string& userId);
    static std::optional<SyncOutcome> downloadAnswerOutcome(const AnswerDocument& answer);
    // What became of a wish-list upload: whether the server took it, and what kept it off the
    // device, if anything did (the send goes ahead either way).
    struct WishListUploadOutcome {
        bool accepted = false;
        DatabaseProblem notStored {};
    };
    // Wish-list values: ItemsIndex, ItemsName, ItemsQty, ItemsSelection, ItemsDescription,
    // MsgText, PhoneNumbers. Stores them (ItemsIndex with ",16,17,18,19,20,21" appended) and
    // sends them.
    static WishListUploadOutcome UploadWishList(const std::vector<std::string>& values, const std::string& userMail, const std::string& babyNickname);
    static WishListUploadOutcome BeginUploadWishList(const std::vector<std::string>& values, const std::string& userMail, const std::string& babyNickname);
    // Stores the wish-list values (as above, ItemsIndex unchanged) with the owner and the baby's
    // nickname in the one WishList row, making the table or the row when missing, and sends
    // nothing. None when the row holds them, else what kept them out.
    static DatabaseProblem StoreWishList(const std::vector<std::string>& values, const std::string& userMail, const std::string& babyNickname);
    // The stored wish-list values (7 texts); the defaults of an empty list when there is no
    // row; an empty list when the database does not open.
    static std::vector<std::string> WishListArray();
};
