#pragma once

#include "backend/store/Stores.h"

#include <filesystem>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}

namespace velnor::backend {

class ApiRoutes;
class LoginThrottle;
class RequestFields;

// The account server under /mobile/: registration, login, profile and baby calls, the video
// list, and the pictures and videos it names in its answers.
class AccountServer {
public:
    AccountServer(Stores& stores, LoginThrottle& throttle, std::filesystem::path dataDir, std::filesystem::path mediaDir,
        std::string publicUrl);
    void install(ApiRoutes& routes);

private:
    void registration(const httplib::Request& request, httplib::Response& response);
    void login(const httplib::Request& request, httplib::Response& response);
    void updateInfo(const httplib::Request& request, httplib::Response& response);
    void addBaby(const httplib::Request& request, httplib::Response& response);
    void updateBaby(const httplib::Request& request, httplib::Response& response);
    void videoList(const httplib::Request& request, httplib::Response& response);
    void babyPicture(const httplib::Request& request, httplib::Response& response);
    void mediaFile(const httplib::Request& request, httplib::Response& response);

    // The account whose e-mail and password the request carries, or nothing; nothing without
    // a look at the password while the throttle holds the account or the client's address
    // (throttled then says so).
    std::optional<Account> authenticate(const httplib::Request& request, const RequestFields& fields, bool* throttled = nullptr);
    void readProfile(const RequestFields& fields, Account& account);
    class PendingPicture;
    // The baby's fields; a photo is written at once and handed to pending, which removes it
    // unless the call succeeds. False when the photo is no JPEG.
    bool readBaby(const RequestFields& fields, Baby& baby, PendingPicture& pending);
    // Stores a JPEG baby picture and returns its file name; nothing for bytes that are no JPEG.
    std::optional<std::string> savePicture(const std::string& bytes);
    std::string pictureUrl(const std::string& fileName) const;

    Stores& m_stores;
    LoginThrottle& m_throttle;
    std::filesystem::path m_pictureDir;
    std::filesystem::path m_mediaDir;
    std::string m_publicUrl;
};

}
