// Push messages: the switch, the device token and its registration with the data server, a
// message that arrives while the app runs, and the alert messages kept for the tips screen.

#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/server/AnswerDocument.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"
#include "platform/base/Workers.h"
#include "platform/services/PushService.h"
#include "platform/services/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* noAlertMessageYet = "00000000000000";

void registerForMessages()
{
    platform::Services::shared().push()->registerForTypes(platform::PushService::Sound | platform::PushService::Alert);
}

void unregisterFromMessages()
{
    platform::Services::shared().push()->unregister();
}

void storeSwitch(int reg)
{
    SqliteDatabase db = Database::open();
    if (db.isOpen() && !db.execute("UPDATE RemoteNotification SET Reg = ?1", { std::int64_t(reg) }))
        platform::Log::error("push: the switch could not be stored");
}

// Sends the token registration and logs the data server's code; the answer is not used further.
void registerToken(const std::string& userMail, const std::string& token)
{
    HttpParameterMap params { { "UserID", userMail }, { "TokenValue", token } };
    const auto answer = Quovis::dataServerPost("RegisterToken.php", params);
    platform::Log::info("RegisterToken.php answered code " + std::to_string(Quovis::BabyActivityResult(answer)));
}

std::string newestAlertDate()
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    SqliteStatement newest = db.prepare("SELECT datestr FROM pushmsg ORDER BY datestr DESC LIMIT 1");
    if (newest.step() && !newest.isNull(0))
        return newest.text(0);
    Database::readFailed(newest, "the newest alert message");
    return noAlertMessageYet;
}

// The alert text of a payload: aps -> alert as text, or the body of an alert dictionary.
std::string alertTextOf(const nlohmann::json& payload)
{
    if (!payload.is_object())
        return {};
    auto aps = payload.find("aps");
    if (aps == payload.end() || !aps->is_object())
        return {};
    auto alert = aps->find("alert");
    if (alert == aps->end())
        return {};
    if (alert->is_string())
        return alert->get<std::string>();
    if (alert->is_object()) {
        auto body = alert->find("body");
        if (body != alert->end() && body->is_string())
            return body->get<std::string>();
    }
    return {};
}

}

void Quovis::OpenReg()
{
    registerForMessages();
    storeSwitch(1);
}

void Quovis::CloseReg()
{
    unregisterFromMessages();
    storeSwitch(0);
}

void Quovis::BeginReg()
{
    if (StoredReg())
        registerForMessages();
    else
        unregisterFromMessages();
}

bool Quovis::StoredReg()
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    if (!db.isOpen())
        return true;
    SqliteStatement reg = db.prepare("SELECT Reg FROM RemoteNotification LIMIT 1");
    if (reg.step())
        return reg.integer(0) != 0;
    // A switch that cannot be read counts as on, as when the database does not open.
    return Database::readFailed(reg, "the notification switch");
}

std::string Quovis::tokenText(const std::string& printedToken)
{
    std::string text;
    for (char c : printedToken) {
        if (c == '<' || c == '>' || std::isspace(static_cast<unsigned char>(c)))
            continue;
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

void Quovis::GetToken(const std::string& printedToken, const std::string& userMail)
{
    const std::string token = tokenText(printedToken);
    saveToken(token);
    registerToken(userMail, token);
}

void Quovis::saveToken(const std::string& token)
{
    // The token addresses messages to this device: the log shows only enough to tell two apart.
    platform::Log::info("push token: " + token.substr(0, 8) + (token.size() > 8 ? "..." : ""));
    AppStatus::singtonAppStatus()->setUToken(token);
    StoredProfile stored;
    stored.UToken = token;
    if (!ProfileStore::update(stored, { &StoredProfile::UToken }))
        platform::Log::error("push: the token could not be stored");
}

void Quovis::Registration(const std::string& userMail, const std::string& token)
{
    // The values are copied into the worker: it touches neither the database nor AppStatus.
    platform::Workers::spawn("RegTamrel", [values = std::vector<std::string> { userMail, token }] { Quovis::RegTamrel(values); });
}

void Quovis::RegTamrel(const std::vector<std::string>& mailAndToken)
{
    const std::string mail = mailAndToken.size() > 0 ? mailAndToken[0] : std::string();
    const std::string token = mailAndToken.size() > 1 ? mailAndToken[1] : std::string();
    registerToken(mail, token);
}

void Quovis::RemoteNotificationsWithError(const std::string& error)
{
    platform::Log::info("didFailToRegisterForRemoteNotificationsWithError: " + error);
}

std::string Quovis::ReceiveRemoteNotification(const nlohmann::json& payload)
{
    return alertTextOf(payload);
}

void Quovis::DownloadAlertMessage(const std::string& userMail)
{
    const std::string after = newestAlertDate();
    HttpParameterMap params { { "UserID", userMail }, { "Date", after } };
    const auto answer = dataServerPost("DownloadAlertMessage.php", params);
    const AnswerDocument document = AnswerDocument::parse(answer);
    if (dataServerOutcome(document) != 1)
        return;
    // The Date list gives the count; a shorter Message list reads as empty text.
    const auto messages = document.records({ "/Response/AlertMessage/Date", "/Response/AlertMessage/Message" });
    if (messages.empty())
        return;

    SqliteDatabase db = Database::open();
    if (!db.isOpen())
        return;
    // One transaction: a download is stored whole or not at all, so the date cursor never
    // skips messages that were not stored.
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return;
    const std::string now = platform::calendar::localDateTimeNow();
    SqliteStatement insert = db.prepare("INSERT INTO pushmsg (msg, datestr, updt) VALUES (?1, ?2, ?3)");
    insert.bind(3, now);
    bool stored = true;
    for (const auto& message : messages) {
        insert.reset();
        insert.bind(1, message[1]).bind(2, message[0]);
        stored = insert.execute() && stored;
    }
    if (!stored || !transaction.commit()) {
        platform::Log::error("alert messages: the download could not be stored");
        return;
    }
    platform::Log::info("alert messages: " + std::to_string(messages.size()) + " stored");
}

std::vector<std::string> Quovis::TArray()
{
    SqliteDatabase db = Database::open();
    SqliteStatement all = db.prepare("SELECT msg FROM pushmsg ORDER BY id DESC");
    std::vector<std::string> texts;
    while (all.step())
        texts.push_back(all.text(0));
    if (Database::readFailed(all, "the alert messages"))
        texts.clear();
    return texts;
}
