#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The photo library and camera picker. The photo library is a folder of JPEG and PNG
// files: --photos DIR, else the user's Pictures folder (XDG_PICTURES_DIR, the XDG user-dirs
// file, ~/Pictures) when it holds photos, else the sample photos of the bundle
// ("SamplePhoto*.jpg", flat in the bundle or in its photos/ folder). The camera
// is absent unless the host says so; when present it "takes" one fixed picture.
//
// The app calls isSourceTypeAvailable(), then present(source, onPick, onCancel). The host
// offers photos() in a chooser and answers with choose(path) (the window's chooser, the
// automation's `pick-photo PATH`), takePicture() for the camera, or cancel()
// (`pick-photo cancel`). `camera on|off` is setCameraAvailable(). Each presentation ends
// exactly once, on the main thread.
class ImagePicker {
public:
    enum class Source {
        PhotoLibrary,
        Camera,
        SavedPhotosAlbum,
    };
    struct Pick {
        // The full, unedited image with the orientation it was taken in; none when the
        // picked item holds no image.
        std::shared_ptr<Image> image;
        ImageOrientation orientation = ImageOrientation::Up;
        std::filesystem::path path;
    };
    using OnPick = std::function<void(const Pick&)>;
    using OnCancel = std::function<void()>;

    static std::shared_ptr<ImagePicker> create();

    // The host passes --photos here; none goes back to the default.
    void setLibraryFolder(std::optional<std::filesystem::path> folder) { m_library = std::move(folder); }
    // The user's Pictures folder, whether or not it exists.
    static std::filesystem::path userPicturesFolder();
    static std::vector<std::filesystem::path> samplePhotos();
    // The photos of the library, sorted by file name.
    std::vector<std::filesystem::path> libraryPhotos() const;

    void setCameraAvailable(bool available) { m_camera = available; }
    // The picture the camera takes; the first sample photo unless set.
    void setCameraPicture(std::filesystem::path path) { m_cameraPicture = std::move(path); }
    bool isSourceTypeAvailable(Source source) const;
    // The colour the app asks for the picker's navigation bar; none for the standard bar.
    void setBarTint(std::optional<Color> tint) { m_barTint = tint; }
    std::optional<Color> barTint() const { return m_barTint; }

    // False (with the reason) when the source is not available; the receivers are then
    // never called. A picker already open is cancelled first.
    bool present(Source source, OnPick onPick, OnCancel onCancel = {}, std::string* error = nullptr);
    bool isPresented() const { return m_presented; }
    Source source() const { return m_source; }

    // What the open picker offers: the library's photos, the sandbox's Photos/ for the saved
    // photos album, none for the camera.
    std::vector<std::filesystem::path> photos() const;
    // Picks the photo at `path`. A file that is not a readable photo is refused with the
    // reason and the picker stays open.
    bool choose(const std::filesystem::path& path, std::string* error = nullptr);
    bool takePicture(std::string* error = nullptr);
    void cancel();

private:
    ImagePicker() = default;

    std::optional<std::filesystem::path> m_library;
    std::optional<Color> m_barTint;
    bool m_camera = false;
    std::filesystem::path m_cameraPicture;
    bool m_presented = false;
    Source m_source = Source::PhotoLibrary;
    OnPick m_onPick;
    OnCancel m_onCancel;
};

}
