/*
 * Checks the backend's data endpoints from outside: forms go in over HTTP, and the XML answers
 * show what was accepted, refused or stored. The activity tests share a table of record kinds,
 * from which upload builds a form and download reads back what the fixture's account holds. Where
 * a refusal could still leave something behind, the stored state is read as well as the result
 * code. Several tests depend on order: a baseline or marker is read first, then changes are sent,
 * then the difference is compared.
 */
#include "tests/backend/BackendFixture.h"

#include "backend/server/Base64.h"

#include <map>

namespace velnor::test {

namespace {

// event names the kind in an upload and element names it in the answer, so one entry is enough to
// send a record and look it up again.
struct KindCase {
    const char* event;
    const char* element;
    std::vector<std::string> fields; // besides RecordID, UserID, Date, Content, Action
};

// A test below picks Feeding by its position, index 1, so a new kind belongs at the end.
const std::vector<KindCase>& kinds()
{
    static const std::vector<KindCase> list {
        {"S", "Sleeping", {"StartTime", "EndTime"}},
        {"F", "Feeding", {"Time", "Volume", "FoodType"}},
        {"D", "Diapers", {"Time", "Color"}},
        {"G", "Growth", {"Time", "Height", "Weight"}},
        {"O", "Others", {"Title", "StartTime", "EndTime"}},
    };
    return list;
}

}

class DataServerTest : public BackendFixture {
protected:
    // An upload as the app sends it: the row's columns as text, the event letter of the kind.
    int upload(const KindCase& kind, int recordId, const std::string& action, const std::string& value,
        const std::string& date = "2011-06-10")
    {
        FormParts parts {{"Event", kind.event}, {"RecordID", std::to_string(recordId)}, {"UserID", kEmail},
            {"Date", date}};
        // The field name goes into the value, so a column returned under the wrong name shows:
        // "first" is sent as "first:Time" for Time and "first:Volume" for Volume.
        for (const auto& field : kind.fields)
            parts.push_back({field, value + ":" + field});
        parts.push_back({"Content", value});
        parts.push_back({"Action", action});
        return XmlAnswer(data("UploadBabyActivity.php", parts).body).dataCode();
    }

    // The default date lies before the dates used here, so no live record is filtered out.
    XmlAnswer download(const std::string& date = "0000-00-00")
    {
        return XmlAnswer(data("DownloadBabyActivities.php", {{"UserID", kEmail}, {"Date", date}}).body);
    }
};

TEST_F(DataServerTest, UploadEditDeleteThenDownloadGivesTheLatestLiveStateOfEveryKind)
{
    // All kinds use the ids 1, 2 and 3, so this also fails if a record of one kind replaces or
    // deletes one of another.
    for (const auto& kind : kinds()) {
        ASSERT_EQ(upload(kind, 1, "A", "first"), 1) << kind.element;
        ASSERT_EQ(upload(kind, 2, "A", "second"), 1);
        // The new text holds characters that XML must escape and some outside ASCII, so a missed
        // escape breaks the comparisons below.
        ASSERT_EQ(upload(kind, 1, "E", "edited <&\"'> 编辑"), 1);
        ASSERT_EQ(upload(kind, 3, "A", "doomed"), 1);
        ASSERT_EQ(upload(kind, 3, "D", "doomed"), 1);
    }
    XmlAnswer answer = download();
    ASSERT_EQ(answer.dataCode(), 1);
    for (const auto& kind : kinds()) {
        std::string root = std::string("/Response/") + kind.element + "/";
        // Record 3 was added and then deleted, so it is gone; the edited record 1 still comes
        // before 2.
        EXPECT_EQ(answer.values(root + "RecordID"), (std::vector<std::string> {"1", "2"})) << kind.element;
        EXPECT_EQ(answer.values(root + "Content"), (std::vector<std::string> {"edited <&\"'> 编辑", "second"}));
        EXPECT_EQ(answer.values(root + "Date"), (std::vector<std::string> {"2011-06-10", "2011-06-10"}));
        for (const auto& field : kind.fields)
            EXPECT_EQ(answer.value(root + field), "edited <&\"'> 编辑:" + field) << kind.element << " " << field;
    }
}

// The optional fields of devices that read records again: a new record is kept apart from
// another record of its id and found again by its key, an older change never replaces a later
// one, and a read since a marker answers only what changed after it, deletions too.
TEST_F(DataServerTest, NewRecordsKeepTheirOwnIdTheLaterChangeWinsAndReadsSinceAMarkerAnswerOnlyChanges)
{
    // isNew adds New and Above, with which the server may give the record another id when the one
    // sent is taken.
    auto send = [&](const std::string& id, const std::string& action, const std::string& content, const std::string& changed,
                    const std::string& key, bool isNew) {
        FormParts parts {{"Event", "F"}, {"RecordID", id}, {"UserID", kEmail}, {"Date", "2011-06-10"}, {"Time", "08:00"},
            {"Volume", "1"}, {"FoodType", ""}, {"Content", content}, {"Action", action}, {"Changed", changed}, {"SyncKey", key}};
        if (isNew) {
            parts.push_back({"New", "1"});
            parts.push_back({"Above", "5"});
        }
        return XmlAnswer(data("UploadBabyActivity.php", parts).body);
    };
    auto since = [&](const std::string& marker) {
        return XmlAnswer(data("DownloadBabyActivities.php", {{"UserID", kEmail}, {"Date", "0000-00-00"}, {"Since", marker}}).body);
    };
    XmlAnswer first = send("1", "A", "from a", "1000", "ka", true);
    // Id 1 is still free, so the record keeps it although Above is 5.
    EXPECT_EQ(first.value("/Response/RecordID"), "1");
    // Taken after record 1 is stored and before the other uploads, so the later read from it shows
    // just their effect.
    const std::string marker = since("0").value("/Response/Marker");
    EXPECT_FALSE(marker.empty());

    // The other device's record under the same id goes above every id of both; sent again
    // (its answer lost), it is found by its key and not stored twice.
    EXPECT_EQ(send("1", "A", "from b", "1500", "kb", true).value("/Response/RecordID"), "6");
    // Id 1 belongs to key ka, so kb got 6, one more than the larger of stored id 1 and Above 5.
    // The repeat matches kb and gets 6 again, not 7.
    EXPECT_EQ(send("1", "A", "from b", "1500", "kb", true).value("/Response/RecordID"), "6");
    // An older change of record 1 is taken (Result 1) but keeps the later one.
    EXPECT_EQ(send("1", "E", "older", "900", "ka", false).dataCode(), 1);
    // 2000 is later than the 1500 stored for kb, so this deletion is applied.
    EXPECT_EQ(send("6", "D", "from b", "2000", "kb", false).dataCode(), 1);

    XmlAnswer changes = since(marker);
    ASSERT_EQ(changes.dataCode(), 1);
    // Record 1 is listed although its edit from 900 lost to the stored 1000. Its content, action
    // and time are those of the first upload, so the sender of the older change learns which
    // version stands.
    EXPECT_EQ(changes.values("/Response/Feeding/RecordID"), (std::vector<std::string> {"1", "6"}));
    EXPECT_EQ(changes.values("/Response/Feeding/Content"), (std::vector<std::string> {"from a", "from b"}));
    // The deleted record is still listed, marked D and with its text, which tells a device to drop
    // its own copy.
    EXPECT_EQ(changes.values("/Response/Feeding/Action"), (std::vector<std::string> {"A", "D"}));
    EXPECT_EQ(changes.values("/Response/Feeding/Changed"), (std::vector<std::string> {"1000", "2000"}));
    EXPECT_EQ(changes.values("/Response/Feeding/SyncKey"), (std::vector<std::string> {"ka", "kb"}));
    const std::string latest = changes.value("/Response/Marker");
    // A marker excludes what it already covers, so a device can pass back the last one it got
    // without being sent the same changes again.
    EXPECT_TRUE(since(latest).values("/Response/Feeding/RecordID").empty()) << "nothing changed since the latest marker";

    // Without the fields, every answer is as it always was.
    XmlAnswer plain = download();
    EXPECT_TRUE(plain.values("/Response/Marker").empty());
    // A plain download leaves the deleted record 6 out instead of marking it.
    EXPECT_EQ(plain.values("/Response/Feeding/RecordID"), (std::vector<std::string> {"1"}));
    EXPECT_TRUE(plain.values("/Response/Feeding/Action").empty());
    EXPECT_TRUE(XmlAnswer(data("UploadBabyActivity.php", {{"Event", "F"}, {"RecordID", "9"}, {"UserID", kEmail}, {"Date", "d"},
        {"Time", ""}, {"Volume", ""}, {"FoodType", ""}, {"Content", ""}, {"Action", "A"}}).body).values("/Response/RecordID").empty());
}

TEST_F(DataServerTest, DownloadHoldsOnlyTheAccountsRecordsFromTheGivenDate)
{
    ASSERT_EQ(backend->registerAccount("dad@example.com", "pw", "dad"), 1);
    const auto& feeding = kinds()[1];
    ASSERT_EQ(upload(feeding, 1, "A", "old", "2011-05-31"), 1);
    ASSERT_EQ(upload(feeding, 2, "A", "new", "2011-06-01"), 1);
    // Dated on the cut-off day itself, so without the account filter id 9 would turn up in both
    // downloads below.
    FormParts other {{"Event", "F"}, {"RecordID", "9"}, {"UserID", "dad@example.com"}, {"Date", "2011-06-01"},
        {"Time", "08:00"}, {"Volume", "90"}, {"FoodType", "1"}, {"Content", "dad's"}, {"Action", "A"}};
    ASSERT_EQ(XmlAnswer(data("UploadBabyActivity.php", other).body).dataCode(), 1);

    EXPECT_EQ(download().values("/Response/Feeding/RecordID"), (std::vector<std::string> {"1", "2"}));
    // The given date is included: record 2 is dated exactly 2011-06-01, record 1 the day before.
    EXPECT_EQ(download("2011-06-01").values("/Response/Feeding/RecordID"), (std::vector<std::string> {"2"}));
}

TEST_F(DataServerTest, BadUploadsAreRefusedAndStoreNothing)
{
    FormParts good {{"Event", "D"}, {"RecordID", "7"}, {"UserID", kEmail}, {"Date", "2011-06-10"}, {"Time", "09:00"},
        {"Color", "2"}, {"Content", ""}, {"Action", "A"}};
    std::vector<std::pair<std::string, FormParts>> cases;
    // Copies the valid form and changes one field, so a refusal has a single cause. A misspelt
    // name changes nothing, and the accepted form then fails the test.
    auto with = [&](const std::string& name, const std::string& value) {
        FormParts parts = good;
        for (auto& part : parts) {
            if (part.name == name)
                part.value = value;
        }
        return parts;
    };
    cases.push_back({"unknown account", with("UserID", "stranger@example.com")});
    cases.push_back({"unknown event", with("Event", "X")});
    cases.push_back({"record id not a number", with("RecordID", "7; DROP TABLE activity")});
    cases.push_back({"unknown action", with("Action", "Z")});
    // 0xC3 opens a two-byte UTF-8 sequence and needs a byte from 0x80 to 0xBF next; 0x28 is not
    // one.
    cases.push_back({"text that is not UTF-8", with("Content", "\xC3\x28")});
    cases.push_back({"control character", with("Content", std::string("a\x01b"))});
    // Drops the last part, which is Action, so the order of the parts in good matters here.
    FormParts missing(good.begin(), good.end() - 1);
    cases.push_back({"missing field", missing});
    FormParts repeated = good;
    repeated.push_back({"Color", "3"});
    cases.push_back({"repeated field", repeated});
    for (const auto& [what, parts] : cases) {
        auto reply = data("UploadBabyActivity.php", parts);
        XmlAnswer answer(reply.body);
        EXPECT_TRUE(answer.wellFormed()) << what;
        EXPECT_EQ(answer.dataCode(), 0) << what;
    }
    // A code of 0 does not prove that no row was written, so the records are read back too.
    EXPECT_TRUE(download().values("/Response/Diapers/RecordID").empty());
}

TEST_F(DataServerTest, AlertMessagesAreThoseAfterTheSentDate)
{
    auto messages = [&](const std::string& date) {
        return XmlAnswer(data("DownloadAlertMessage.php", {{"UserID", kEmail}, {"Date", date}}).body);
    };
    XmlAnswer first = messages("00000000000000");
    ASSERT_EQ(first.dataCode(), 1);
    auto dates = first.values("/Response/AlertMessage/Date");
    auto texts = first.values("/Response/AlertMessage/Message");
    // front() and back() below need at least one message, so an empty list has to end the test
    // here.
    ASSERT_FALSE(dates.empty());
    ASSERT_EQ(texts.size(), dates.size());
    for (const auto& date : dates)
        EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos) << date;
    // The checks below use the first date as the oldest and the last as the newest, which holds
    // only if the list comes sorted.
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    EXPECT_EQ(dates.back().size(), 14u);

    EXPECT_TRUE(messages(dates.back()).values("/Response/AlertMessage/Date").empty());
    // The sent date itself is excluded, so asking with the oldest leaves out one message; a second
    // message with that same date would break the count.
    EXPECT_EQ(messages(dates.front()).values("/Response/AlertMessage/Date").size(), dates.size() - 1);
    EXPECT_EQ(messages("2011").dataCode(), 0);
}

TEST_F(DataServerTest, CheckupDatesBringOneReminderEach)
{
    auto all = [&] {
        return XmlAnswer(data("DownloadAlertMessage.php", {{"UserID", kEmail}, {"Date", "00000000000000"}}).body);
    };
    // The account has messages before any profile is sent; counting them first lets the checks
    // below see what the profile added.
    size_t tips = all().values("/Response/AlertMessage/Date").size();

    // A check-up tomorrow is due now; one next year is not due yet; one in the past gets none.
    // The dates are taken once: a run that passes midnight still compares the dates it sent.
    auto day = [](int offsetDays) {
        // Moves by whole days of 86400 seconds and then takes the local calendar date. The text
        // needs 11 of its 16 bytes: ten for YYYY-MM-DD and the closing zero.
        std::time_t t = std::time(nullptr) + offsetDays * 86400;
        std::tm local {};
        localtime_r(&t, &local);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
        return std::string(text);
    };
    FormParts profile;
    // Read with [] below, so a name not listed here, such as Doctor, is inserted with an empty
    // value and sent as an empty field.
    std::map<std::string, std::string> values {{"Hospital", "妇幼保健院"}, {"InitialCheckup", day(1)},
        {"RCheckup_1st", day(400)}, {"RCheckup_2nd", day(-30)}};
    for (const char* name : {"Hospital", "Doctor", "InitialCheckup", "RCheckup_1st", "RCheckup_2nd", "RCheckup_3rd",
             "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th", "UserID", "HUDID", "HSex", "HToken",
             "HName", "HNumber", "PSex", "PName", "PNumber", "ExpectBDay"})
        profile.push_back({name, std::string(name) == "UserID" ? kEmail : values[name]});
    ASSERT_EQ(XmlAnswer(data("UploadAlertUserProfile.php", profile).body).dataCode(), 1);

    auto after = all().values("/Response/AlertMessage/Message");
    ASSERT_EQ(after.size(), tips + 1);
    bool found = false;
    // The place of the reminder among the other messages is not assumed, so the list is searched
    // for one holding both the date and the hospital.
    for (const auto& message : after)
        found = found || (message.find(values["InitialCheckup"]) != std::string::npos && message.find("妇幼保健院") != std::string::npos);
    EXPECT_TRUE(found);

    // The same dates sent again give no second reminder.
    ASSERT_EQ(XmlAnswer(data("UploadAlertUserProfile.php", profile).body).dataCode(), 1);
    EXPECT_EQ(all().values("/Response/AlertMessage/Message").size(), tips + 1);

    XmlAnswer stored(data("DownloadAlertUserProfile.php", {{"UserID", kEmail}}).body);
    EXPECT_EQ(stored.value("/Response/AlertUserProfile/Hospital"), "妇幼保健院");
    EXPECT_EQ(stored.value("/Response/AlertUserProfile/InitialCheckup"), values["InitialCheckup"]);
    EXPECT_EQ(stored.value("/Response/AlertUserProfile/RCheckup_7th"), "");
}

TEST_F(DataServerTest, ProfileAndWishListDownloadsFailUntilSomethingWasSent)
{
    // Having nothing stored is answered with code 0, not with a success and empty fields.
    EXPECT_EQ(XmlAnswer(data("DownloadAlertUserProfile.php", {{"UserID", kEmail}}).body).dataCode(), 0);
    EXPECT_EQ(XmlAnswer(data("DownloadWishList.php", {{"UserID", kEmail}}).body).dataCode(), 0);
}

TEST_F(DataServerTest, WishListComesBackWithItsDescriptionsInItemsDscription)
{
    FormParts list {{"UserID", kEmail}, {"Nickname", "豆豆"},
        {"ItemsIndex", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"}, {"ItemsName", "奶瓶|尿布&湿巾|"},
        {"ItemsQty", "1,2,0"}, {"ItemsSelection", "1,1,0"}, {"ItemsDescription", "<蓝色>|\"大号\"|"},
        {"MsgText", "谢谢！"}, {"PhoneNumbers", "13800000000;13900000000"}};
    ASSERT_EQ(XmlAnswer(data("UploadWishList.php", list).body).dataCode(), 1);
    XmlAnswer answer(data("DownloadWishList.php", {{"UserID", kEmail}}).body);
    ASSERT_EQ(answer.dataCode(), 1);
    EXPECT_EQ(answer.value("/Response/WishList/UserID"), kEmail);
    // The request itself is the expected answer, so a part added to list is checked too. The
    // values hold markup characters, empty last entries and lists of unequal length (21 indexes,
    // three quantities), so equality means the text is neither cut nor evened out.
    for (const auto& part : list) {
        std::string element = part.name == "ItemsDescription" ? "ItemsDscription" : part.name;
        EXPECT_EQ(answer.value("/Response/WishList/" + element), part.value) << element;
    }
}

TEST_F(DataServerTest, TokenRegistrationNeedsAKnownAccountAndAHexToken)
{
    std::string token(64, 'a');
    EXPECT_EQ(XmlAnswer(data("RegisterToken.php", {{"UserID", kEmail}, {"TokenValue", token}}).body).dataCode(), 1);
    // Angle brackets and a space are not hex digits, so the token has to arrive bare.
    EXPECT_EQ(XmlAnswer(data("RegisterToken.php", {{"UserID", kEmail}, {"TokenValue", "<aa bb>"}}).body).dataCode(), 0);
    EXPECT_EQ(XmlAnswer(data("RegisterToken.php", {{"UserID", "x@example.com"}, {"TokenValue", token}}).body).dataCode(), 0);
}

TEST_F(DataServerTest, SendMmsNeedsTheAccountPasswordAndABase64Jpeg)
{
    std::string photo = jpeg("announcement");
    // Nickname carries the account password in this request, not a name.
    FormParts mms {{"UserID", kEmail}, {"Nickname", kPassword}, {"Text", ""},
        {"Photo", backend::Base64::encode(photo)}, {"Content", "我们的宝宝出生了！"},
        {"PhoneNumbers", "13800000000;+8613900000000"}};
    auto with = [&](const std::string& name, const std::string& value) {
        FormParts parts = mms;
        for (auto& part : parts) {
            if (part.name == name)
                part.value = value;
        }
        return parts;
    };
    EXPECT_EQ(XmlAnswer(data("SendMMS.php", with("Nickname", "wrong")).body).dataCode(), 0);
    EXPECT_EQ(XmlAnswer(data("SendMMS.php", with("Photo", "not*base64!")).body).dataCode(), 0);
    // This is valid Base64, but the decoded bytes are no JPEG, so the picture is checked and not
    // just its encoding.
    EXPECT_EQ(XmlAnswer(data("SendMMS.php", with("Photo", backend::Base64::encode("plain text"))).body).dataCode(), 0);
    EXPECT_EQ(XmlAnswer(data("SendMMS.php", with("PhoneNumbers", "")).body).dataCode(), 0);
    EXPECT_EQ(XmlAnswer(data("SendMMS.php", with("PhoneNumbers", "138;<script>")).body).dataCode(), 0);
    // Sent after five refused requests, yet its picture is number 1 below and number 2 is a 404,
    // so the refusals left no picture in the outbox.
    EXPECT_EQ(XmlAnswer(data("SendMMS.php", mms).body).dataCode(), 1);

    // The outbox keeps the message, the numbers and the decoded picture.
    auto page = client.get(backend->baseUrl());
    EXPECT_NE(page.body.find("我们的宝宝出生了！"), std::string::npos);
    EXPECT_NE(page.body.find("13800000000;+8613900000000"), std::string::npos);
    // The password came in as Nickname, so a page that listed that field would show it.
    EXPECT_EQ(page.body.find(kPassword), std::string::npos);
    EXPECT_EQ(client.get(backend->baseUrl() + "outbox/1.jpg").body, photo);
    EXPECT_EQ(client.get(backend->baseUrl() + "outbox/2.jpg").status, 404);
}

}
