#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Accelerometer;
class ImagePicker;
class MailComposer;
class MoviePlayer;
class PeoplePicker;
class PhotoAlbum;
class PushListener;
class PushService;

// The phone services of this machine, one instance each, made by the host and reached by the
// app through Services::shared().
//
// The host, at launch (before the app starts):
//     platform::ServicesOptions options;           // --photos, camera, mail account
//     auto services = platform::Services::create(options);
//     platform::Services::setShared(services);
//     services->listenForLocalPush(&error);       // `velnor push` reaches this run
// then wires the receivers to the app (push()->onToken, onRegistrationFailure, onPayload)
// and answers the pickers and the composer from its menu or the automation (see each
// service's header). The app uses Services::shared().push() etc. Main thread only, except
// shared() and setShared(), which may be called from any thread.
struct ServicesOptions {
    // The photo library folder (--photos); none: the user's Pictures, else the samples.
    std::optional<std::filesystem::path> photos;
    bool cameraAvailable = false;
    // Whether a mail account exists; its outbox (none: Outbox/ in the sandbox).
    bool mailAccount = true;
    std::optional<std::filesystem::path> outbox;
};

class Services {
public:
    static std::shared_ptr<Services> create(const ServicesOptions& options = {});
    // The installed services, or default ones made on first use (tests, tools).
    static Services& shared();
    static void setShared(std::shared_ptr<Services> services);

    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    const std::shared_ptr<PushService>& push() const { return m_push; }
    const std::shared_ptr<ImagePicker>& imagePicker() const { return m_imagePicker; }
    const std::shared_ptr<PeoplePicker>& peoplePicker() const { return m_peoplePicker; }
    const std::shared_ptr<MailComposer>& mail() const { return m_mail; }
    const std::shared_ptr<MoviePlayer>& moviePlayer() const { return m_moviePlayer; }
    const std::shared_ptr<Accelerometer>& accelerometer() const { return m_accelerometer; }
    const std::shared_ptr<PhotoAlbum>& photoAlbum() const { return m_photoAlbum; }

    // Starts the sandbox's push socket, delivering to push(); false with the reason (the run
    // goes on without it). Stopped when the services go.
    bool listenForLocalPush(std::string* error = nullptr);
    void stopListeningForLocalPush();

private:
    Services() = default;

    std::shared_ptr<PushService> m_push;
    std::shared_ptr<ImagePicker> m_imagePicker;
    std::shared_ptr<PeoplePicker> m_peoplePicker;
    std::shared_ptr<MailComposer> m_mail;
    std::shared_ptr<MoviePlayer> m_moviePlayer;
    std::shared_ptr<Accelerometer> m_accelerometer;
    std::shared_ptr<PhotoAlbum> m_photoAlbum;
    std::unique_ptr<PushListener> m_pushListener;
};

}
