#pragma once

// The app on the headless host with a full profile whose account exists on velnor-backend,
// opened on the red egg announcement; helpers to pick photos and contacts and to read what
// the server's outbox and the photo album hold.

#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/RedEggController/Tools_RedEgg.h"
#include "app/model/core/UserPassword.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"

#include "tests/support/BackendProcess.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace velnor::test {

struct OutboxRow {
    std::string content;
    std::string text;
    std::string phoneNumbers;
    std::vector<std::uint8_t> picture;
};

class RedEggFixture : public AppHarness {
protected:
    static constexpr const char* email = "mama@example.cn";
    static constexpr const char* password = "egg-secret-77";

    void startBackend(std::vector<std::string> flags = {})
    {
        m_backend = std::make_unique<BackendProcess>(std::move(flags));
        useServers(m_backend->accountBase(), m_backend->dataBase());
        ASSERT_EQ(m_backend->registerAccount(email, password, "小红"), 1);
    }

    // A level-4 user on the announcement screen, its share tab strip showing.
    void openRedEgg(const std::string& userEmail = email)
    {
        storeProfile(4, 0, userEmail);
        ASSERT_TRUE(UserPassword::store(password));
        launch();
        ASSERT_TRUE(host().tapPicture("Notice_bt1.png"));
        ASSERT_EQ(stack().back(), "Tools_RedEgg");
    }

    std::shared_ptr<Tools_RedEgg> screen()
    {
        for (const auto& screen : shell().viewControllers())
            if (auto redEgg = std::dynamic_pointer_cast<Tools_RedEgg>(screen))
                return redEgg;
        return nullptr;
    }

    void tapTab(int index) { ASSERT_TRUE(host().tap(tabCentreX(index, 3, 73), 455.5)); }

    // A photo file through the album tab.
    void pickPhoto(const std::filesystem::path& path)
    {
        tapTab(0);
        ASSERT_TRUE(host().events().pickPhoto(path));
    }

    // The share menu's first entry: the recipient picker.
    void openRecipients()
    {
        tapTab(2);
        ASSERT_TRUE(host().alertPressText("发送彩信分享"));
        host().advance(1);
        ASSERT_EQ(host().top().stack.back(), "contactsController");
    }

    void addContact(const std::string& name, const std::string& phone)
    {
        ASSERT_TRUE(host().tapPicture("bt_add.png"));
        ASSERT_TRUE(host().events().pickContact(name, phone));
    }

    void pressSend()
    {
        ASSERT_TRUE(host().tapPicture("mms_send.png"));
        host().advance(1);
    }

    // Waits for the send's answer and its alert.
    void settleSend()
    {
        ASSERT_TRUE(host().settle(20));
        host().runUntilIdle();
    }

    // A 200 x 100 picture stored left half red, right half blue, that must be shown turned a
    // quarter to the right (EXIF orientation 6): upright it stands 100 x 200, red on top.
    std::filesystem::path rotatedPhoto()
    {
        auto stored = platform::Image::create(200, 100);
        {
            platform::Canvas canvas(*stored);
            canvas.fillRect({ 0, 0, 100, 100 }, { 1, 0, 0, 1 });
            canvas.fillRect({ 100, 0, 100, 100 }, { 0, 0, 1, 1 });
        }
        stored->setOrientation(platform::ImageOrientation::Right);
        const auto bytes = stored->encodeJPEG(0.9);
        const auto path = m_home->path() / "rotated.jpg";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A plain 300 x 200 landscape photo.
    std::filesystem::path landscapePhoto()
    {
        auto image = platform::Image::create(300, 200);
        {
            platform::Canvas canvas(*image);
            canvas.fillRect({ 0, 0, 300, 200 }, { 0, 1, 0, 1 });
        }
        const auto path = m_home->path() / "landscape.png";
        image->writePNG(path);
        return path;
    }

    std::vector<OutboxRow> outbox()
    {
        std::vector<OutboxRow> rows;
        sqlite3* db = nullptr;
        const auto file = m_backend->dataDir() / "backend.sqlite";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT content, text, phone_numbers, picture FROM mms_outbox ORDER BY id", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int i) {
                const auto* p = sqlite3_column_text(statement, i);
                return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
            };
            const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 3));
            rows.push_back({ text(0), text(1), text(2), std::vector<std::uint8_t>(blob, blob + sqlite3_column_bytes(statement, 3)) });
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    std::vector<std::filesystem::path> albumPictures()
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_home->path() / "Photos", error))
            if (entry.path().extension() == ".png")
                files.push_back(entry.path());
        return files;
    }

    std::unique_ptr<BackendProcess> m_backend;
};

}
