#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// The EXIF orientation flag of a photo (1 = up, as stored; 2-8 the mirrored and rotated forms).
enum class ImageOrientation {
    Up = 1,
    UpMirrored = 2,
    Down = 3,
    DownMirrored = 4,
    LeftMirrored = 5,
    Right = 6,
    RightMirrored = 7,
    Left = 8,
};

// A bitmap in premultiplied ARGB32 (a Cairo image surface), with a scale (pixels per point)
// and the orientation flag it was decoded with. Decoding never rotates the pixels: callers
// that want them upright use the orientation.
class Image {
public:
    // PNG or JPEG bytes; none for anything else or for damaged data.
    static std::shared_ptr<Image> decode(const std::vector<std::uint8_t>& bytes, double scale = 1);
    static std::shared_ptr<Image> load(const std::filesystem::path& path, double scale = 1);
    // As load, but a PNG's pixels are decoded when something first uses them (its size comes
    // from its header): pictures of screens that are built but not yet seen cost no time or
    // memory at start. A PNG whose header is sound but whose data is not stays blank, with an
    // error in the log.
    static std::shared_ptr<Image> loadOnFirstUse(const std::filesystem::path& path, double scale = 1);
    // A transparent bitmap of the given size in pixels.
    static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale = 1);
    // Takes ownership of a Cairo image surface.
    static std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale = 1, ImageOrientation orientation = ImageOrientation::Up);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return m_scale; }
    // Size in points (pixels divided by the scale).
    double width() const;
    double height() const;
    ImageOrientation orientation() const { return m_orientation; }
    void setOrientation(ImageOrientation orientation) { m_orientation = orientation; }
    // Size in points as a person sees the picture: width and height swap for the turned
    // orientations (5 to 8). Canvas::drawImageUpright shows the picture this way up.
    double displayWidth() const;
    double displayHeight() const;
    // A copy whose pixels are turned upright (orientation Up).
    std::shared_ptr<Image> upright() const;
    // The affine map from pixel coordinates to upright ones for a picture of w x h pixels, in
    // cairo_matrix_init order (xx, yx, xy, yy, x0, y0).
    static void orientationTransform(ImageOrientation orientation, double w, double h, double m[6]);

    // JPEG at a quality from 0 to 1 (1.0 is the best); empty on failure. An orientation other
    // than Up travels in an EXIF block, so the file shows the same way up.
    std::vector<std::uint8_t> encodeJPEG(double quality) const;
    std::vector<std::uint8_t> encodePNG() const;
    bool writePNG(const std::filesystem::path& path) const;

    // A copy scaled to a size in pixels, and a copy of a pixel rectangle.
    std::shared_ptr<Image> scaled(int pixelWidth, int pixelHeight) const;
    std::shared_ptr<Image> cropped(int x, int y, int width, int height) const;

    // A smaller copy for drawing at about `pixelWidth` x `pixelHeight` (upright) pixels, or
    // nullptr when this image is not much larger (draw it as it is). The copy is kept for the
    // next call: drawing a large photo small every frame would otherwise filter all of its
    // pixels every time.
    std::shared_ptr<const Image> reducedFor(int pixelWidth, int pixelHeight) const;
    // Where a picture is drawn on a device: the matrix from its pixels to the device's
    // (a scale and a move) and the device pixels the drawing touches, which bound it.
    struct Placement {
        double scaleX = 1;
        double scaleY = 1;
        double x = 0;
        double y = 0;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    // For a PNG decoded on first use, opaque, that is drawn smaller than it is: the device's
    // pixels from its origin to the placement's bottom right, with the picture drawn as Canvas
    // draws it within the placement's pixels; made from the PNG without keeping the full
    // pixels, when that is the smaller. Null once they are decoded and for another placement
    // than the first (whoever draws the picture there decodes them).
    std::shared_ptr<const Image> drawnAt(const Placement& placement) const;

    // Forgets the reduced copy; whoever changes the pixels calls it (a Canvas does on creation).
    void pixelsChanged();

    // ARGB of one pixel (premultiplied alpha), for tests and hit checks.
    std::uint32_t pixel(int x, int y) const;

    cairo_surface_t* surface() const { return pixels(); }

private:
    Image(cairo_surface_t* surface, double scale, ImageOrientation orientation);
    Image(std::vector<std::uint8_t> png, int pixelWidth, int pixelHeight, double scale, std::string source);
    // The surface, decoded from the pending PNG on the first call.
    cairo_surface_t* pixels() const;

    mutable cairo_surface_t* m_surface = nullptr;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    double m_scale = 1;
    ImageOrientation m_orientation = ImageOrientation::Up;
    mutable std::once_flag m_decodeOnce;
    mutable std::vector<std::uint8_t> m_pendingPNG;
    // Guards the pending PNG's release, the copy drawn at a placement and its placement.
    mutable std::mutex m_pendingMutex;
    mutable bool m_decoded = false;
    mutable std::shared_ptr<Image> m_drawn;
    mutable Placement m_drawnAt;
    std::string m_source;
    // A PNG decoded on first use that has no transparency.
    bool m_opaquePNG = false;
    mutable std::mutex m_reducedMutex;
    mutable std::shared_ptr<Image> m_reduced;
};

}
