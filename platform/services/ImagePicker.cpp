/*
 * Runs a photo picker as a small state machine, with the user interface left to the host.
 * present() stores the two callbacks and opens the picker; choose(), takePicture() or cancel()
 * then closes it and calls at most one of them. The rest works out which files to offer, trying a
 * chosen folder, the user's pictures folder and the bundled samples. Folders are read again on
 * each request, so new files show up without a reset.
 */
#include "platform/services/ImagePicker.h"

#include "platform/base/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isPhotoFile(const fs::path& p)
{
    // Goes by the extension in any case, so IMG.JPG passes. The content is first checked when
    // choose() loads the file.
    std::string ext = p.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

std::vector<fs::path> photosIn(const fs::path& folder)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // The error_code forms keep this from throwing on a bad folder: a missing one gives an empty
    // list, and an error midway ends the listing with what was found. Subfolders are not entered.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isPhotoFile(it->path()) && it->path().filename().string()[0] != '.')
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

fs::path homeFolder()
{
    const char* h = std::getenv("HOME");
    // An empty HOME counts as unset.
    return h && *h ? fs::path(h) : fs::path("/");
}

// XDG_PICTURES_DIR="$HOME/Pictures" in ~/.config/user-dirs.dirs.
std::optional<fs::path> userDirsEntry()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path file = (config && *config ? fs::path(config) : homeFolder() / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // Lines for other folders and comment lines fail this test. A matching line with an
        // unusable value is passed over too, and the search goes on.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Pictures" leaves "/Pictures". relative_path() drops its leading slash, because
        // joining an absolute path would replace the home folder instead of extending it.
        if (value.rfind("$HOME", 0) == 0)
            return homeFolder() / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value[0] == '/')
            return fs::path(value);
    }
    return std::nullopt;
}

}

std::shared_ptr<ImagePicker> ImagePicker::create()
{
    return std::shared_ptr<ImagePicker>(new ImagePicker());
}

fs::path ImagePicker::userPicturesFolder()
{
    if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && *v)
        return v;
    if (auto entry = userDirsEntry())
        return *entry;
    return homeFolder() / "Pictures";
}

std::vector<fs::path> ImagePicker::samplePhotos()
{
    std::vector<fs::path> out;
    // The photos folder comes first, so its samples lead the list and takePicture() prefers them.
    // The name prefix leaves out the bundle's other images.
    for (const fs::path& folder : { Paths::bundle() / "photos", Paths::bundle() })
        for (const fs::path& p : photosIn(folder))
            if (p.filename().string().rfind("SamplePhoto", 0) == 0)
                out.push_back(p);
    return out;
}

std::vector<fs::path> ImagePicker::libraryPhotos() const
{
    // A folder set by the host is used even when it is empty; only the default falls through to
    // the samples.
    if (m_library)
        return photosIn(*m_library);
    if (auto user = photosIn(userPicturesFolder()); !user.empty())
        return user;
    return samplePhotos();
}

bool ImagePicker::isSourceTypeAvailable(Source source) const
{
    return source != Source::Camera || m_camera;
}

bool ImagePicker::present(Source source, OnPick onPick, OnCancel onCancel, std::string* error)
{
    // Checked before the open picker is cancelled, so a refused call leaves that picker as it was.
    if (!isSourceTypeAvailable(source)) {
        if (error)
            *error = "this device has no camera";
        return false;
    }
    // Must precede the assignments below, or the earlier caller would lose its cancel callback.
    if (m_presented)
        cancel();
    m_source = source;
    m_onPick = std::move(onPick);
    m_onCancel = std::move(onCancel);
    m_presented = true;
    return true;
}

std::vector<fs::path> ImagePicker::photos() const
{
    if (m_presented && m_source == Source::Camera)
        return {};
    // The saved photos album is what the app itself saved (PhotoAlbum).
    if (m_presented && m_source == Source::SavedPhotosAlbum)
        return photosIn(Paths::photos());
    return libraryPhotos();
}

bool ImagePicker::choose(const fs::path& path, std::string* error)
{
    if (!m_presented) {
        if (error)
            *error = "no image picker is open";
        return false;
    }
    // Loaded before any state changes, so a refused file leaves the callbacks in place for another
    // try.
    std::shared_ptr<Image> image = Image::load(path);
    if (!image) {
        if (error)
            *error = path.string() + " is not a readable PNG or JPEG photo";
        return false;
    }
    Pick pick { image, image->orientation(), path };
    // The picker is closed and its callbacks cleared before the call, so that onPick may present a
    // new picker without having it wiped afterwards.
    m_presented = false;
    OnPick onPick = std::move(m_onPick);
    m_onPick = nullptr;
    m_onCancel = nullptr;
    if (onPick)
        onPick(pick);
    return true;
}

bool ImagePicker::takePicture(std::string* error)
{
    if (!m_presented || m_source != Source::Camera) {
        if (error)
            *error = "no camera picker is open";
        return false;
    }
    fs::path picture = m_cameraPicture;
    // Falls back to the first sample. With no samples the empty path goes on to choose() as it is.
    if (picture.empty()) {
        auto samples = samplePhotos();
        if (!samples.empty())
            picture = samples.front();
    }
    return choose(picture, error);
}

void ImagePicker::cancel()
{
    if (!m_presented)
        return;
    m_presented = false;
    m_onPick = nullptr;
    // Moved out first, as in choose(), so the callback may open another picker.
    OnCancel onCancel = std::move(m_onCancel);
    m_onCancel = nullptr;
    if (onCancel)
        onCancel();
}

}
