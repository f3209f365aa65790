/*
 * Builds one set of phone services from the host's options and keeps the shared set behind a
 * mutex. The shared set is the one the host installs, or a default one made on the first call that
 * finds none. Local push messages come in through a listener that passes their text to the set's
 * push service, and the listener is stopped before the set's members go.
 */
#include "platform/services/Services.h"

#include "platform/services/Accelerometer.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MoviePlayer.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PushListener.h"
#include "platform/services/PushService.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::shared_ptr<Services> g_shared;

}

std::shared_ptr<Services> Services::create(const ServicesOptions& options)
{
    std::shared_ptr<Services> s(new Services());
    s->m_push = PushService::create();
    s->m_imagePicker = ImagePicker::create();
    s->m_imagePicker->setLibraryFolder(options.photos);
    s->m_imagePicker->setCameraAvailable(options.cameraAvailable);
    s->m_peoplePicker = PeoplePicker::create();
    s->m_mail = MailComposer::create();
    // With an account but no outbox given, setOutbox isn't called and the composer keeps its own
    // default.
    if (!options.mailAccount)
        s->m_mail->setOutbox(std::nullopt);
    else if (options.outbox)
        s->m_mail->setOutbox(options.outbox);
    s->m_moviePlayer = MoviePlayer::create();
    s->m_accelerometer = Accelerometer::create();
    s->m_photoAlbum = PhotoAlbum::create();
    return s;
}

// The reference doesn't keep the services alive: don't hold it across a setShared(), which may
// release the last owner.
Services& Services::shared()
{
    std::lock_guard lock(g_mutex);
    if (!g_shared)
        g_shared = create();
    return *g_shared;
}

void Services::setShared(std::shared_ptr<Services> services)
{
    std::shared_ptr<Services> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::move(g_shared);
        g_shared = std::move(services);
    }
    // The services replaced go outside the lock: their push listener waits for its worker.
}

Services::~Services()
{
    stopListeningForLocalPush();
}

bool Services::listenForLocalPush(std::string* error)
{
    // A second call keeps the running listener and leaves `error` untouched.
    if (m_pushListener)
        return true;
    // The callback holds the push service weakly, so the listener doesn't prolong its life; a
    // payload that comes after it has gone is dropped.
    std::weak_ptr<PushService> push = m_push;
    m_pushListener = PushListener::start([push](const std::string& payload) {
        if (auto p = push.lock())
            p->deliverPayloadText(payload);
    }, error);
    return m_pushListener != nullptr;
}

void Services::stopListeningForLocalPush()
{
    m_pushListener.reset();
}

}
