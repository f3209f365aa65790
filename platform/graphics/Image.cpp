/*
 * Holds pictures as Cairo ARGB32 surfaces and moves them in and out of PNG and JPEG. Encoded bytes
 * are recognised by signature and their declared size is checked before pixels are allocated; a
 * JPEG's EXIF orientation is kept beside the stored pixels, not applied. A PNG loaded for first
 * use stays compressed until pixels() decodes it once, and until then drawnAt can make a small
 * copy for one placement. Reduced copies are cached under a mutex of their own and dropped by
 * pixelsChanged. The JPEG and EXIF libraries are called through function tables that may be
 * absent.
 */
#include "platform/graphics/Image.h"

#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

#include <cairo.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <zlib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Pictures larger than this are refused rather than allocated (a damaged or hostile
// header can claim any size).
constexpr long long maxPixels = 50LL * 1000 * 1000;
// Encoded pictures must meet both limits: 20000 x 2500 is exactly the 50 million allowed, while
// 20000 x 20000 passes the side limit and fails on the total.
constexpr int maxSide = 20000;

bool isPNG(const std::vector<std::uint8_t>& b)
{
    static const std::uint8_t sig[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJPEG(const std::vector<std::uint8_t>& b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Reading position for readChunk. It borrows the bytes, which must outlive the decoding.
struct ReadCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length)
{
    auto* c = static_cast<ReadCursor*>(closure);
    // A request past the end fails as a whole instead of returning part of the data, so a
    // truncated file ends in a Cairo error.
    if (c->offset + length > c->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, c->bytes->data() + c->offset, length);
    c->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

void appendPNG(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the vector that writeRGBA registered with png_set_write_fn.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but the function must be given: libpng's default would treat the
// registered pointer as a FILE.
void flushPNG(png_structp) { }

struct PngRows {
    const unsigned char* pixels; // premultiplied ARGB32, native byte order
    int stride;
    std::uint8_t* row;           // one row of straight RGBA
};

// Straight-alpha RGBA of one row, rounded as the pixels were premultiplied.
void unpremultiplied(const PngRows& rows, int y, int w)
{
    // The row number is widened before the multiplication, so the byte offset is not computed in
    // int.
    const auto* in = reinterpret_cast<const std::uint32_t*>(rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.stride);
    std::uint8_t* out = rows.row;
    for (int x = 0; x < w; ++x, out += 4) {
        const std::uint32_t p = in[x];
        const unsigned a = p >> 24;
        // Without coverage there is no colour to recover, and the division below would be by zero.
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        // Adding half the alpha rounds to the nearest value: colour 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. A premultiplied colour is at most its alpha, so the result stays within
        // 255.
        const auto straight = [a](unsigned c) { return static_cast<std::uint8_t>(a == 255 ? c : (c * 255 + a / 2) / a); };
        out[0] = straight((p >> 16) & 0xFF);
        out[1] = straight((p >> 8) & 0xFF);
        out[2] = straight(p & 0xFF);
        out[3] = static_cast<std::uint8_t>(a);
    }
}

// Screenshots are the usual PNGs written: the fastest deflate level and one cheap filter
// encode a 640 x 960 frame in about a fifth of the time of the default level and the adaptive
// filters, for a file about half as large again. Only plain C locals live here, since libpng's
// errors return by longjmp.
bool writeRGBA(int w, int h, const PngRows& rows, std::vector<std::uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call lands here a second time, with setjmp returning nonzero, and
    // both structs are released. png and info are not changed after this point, so their values
    // still hold after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendPNG, flushPNG);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        unpremultiplied(rows, y, w);
        png_write_row(png, rows.row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The PNG's declared size, read from its IHDR chunk before cairo allocates anything.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The caller must have checked that four bytes are there. The bytes are widened before
    // shifting so the top one does not run into a sign bit.
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

bool pngSizeAcceptable(const std::vector<std::uint8_t>& b)
{
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of type, then
    // width at 16 and height at 20.
    if (b.size() < 24)
        return false;
    std::uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
    // The product is taken in 64 bits, and zero sides are refused too.
    return w > 0 && h > 0 && w <= maxSide && h <= maxSide && static_cast<long long>(w) * h <= maxPixels;
}

// Whether a PNG has no transparency: grey or RGB without a transparent colour (tRNS).
bool pngOpaque(const std::vector<std::uint8_t>& b)
{
    // Byte 25 is the colour type, 0 for grey and 2 for RGB. Palette pictures and those with an
    // alpha channel count as not opaque, without a look at their pixels.
    if (b.size() < 26 || (b[25] != 0 && b[25] != 2))
        return false;
    for (std::size_t at = 8; at + 8 <= b.size();) {
        const std::uint32_t length = bigEndian32(b, at);
        const std::string type(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // tRNS has to come before the image data, so reaching IDAT settles the question.
        if (type == "IDAT")
            return true;
        if (type == "tRNS")
            return false;
        // A chunk is its data plus 12 bytes for length, type and checksum. The 13 byte IHDR at 8
        // thus leads to the next chunk at 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    // A file that ends before its image data is not called opaque.
    return false;
}

// Returns a surface the caller must destroy, or null when the size is refused or the data is
// damaged.
cairo_surface_t* decodePNG(const std::vector<std::uint8_t>& bytes)
{
    if (!pngSizeAcceptable(bytes))
        return nullptr;
    ReadCursor cursor { &bytes, 0 };
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    // On failure Cairo returns an error surface rather than null, and that is released as well.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Cairo keeps RGB24 for opaque PNGs; the toolkit works in ARGB32 throughout.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // A new ARGB32 surface is transparent, so painting the opaque picture over it copies the
        // colours and gives alpha 255.
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = argb;
    }
    return s;
}

// libturbojpeg and libexif are opened when the first JPEG is read or written: the app's start
// reads only PNGs.
struct JpegApi {
    static constexpr std::array<const char*, 2> names { "libturbojpeg.so.0", "libturbojpeg.so" };
    static constexpr const char* missing = "libturbojpeg is not installed (the libturbojpeg0 package reads and writes photos)";
    explicit JpegApi(SharedLibrary& library)
    {
        library.resolve(initDecompress, "tjInitDecompress");
        library.resolve(decompressHeader3, "tjDecompressHeader3");
        library.resolve(decompress2, "tjDecompress2");
        library.resolve(getErrorCode, "tjGetErrorCode");
        library.resolve(destroy, "tjDestroy");
        library.resolve(initCompress, "tjInitCompress");
        library.resolve(compress2, "tjCompress2");
        library.resolve(getErrorStr2, "tjGetErrorStr2");
        library.resolve(free, "tjFree");
    }

    // The pointer types come from the library's own header, so a call with wrong arguments does
    // not compile. decltype does not evaluate its operand, so naming the functions here adds no
    // link dependency.
    decltype(&::tjInitDecompress) initDecompress = nullptr;
    decltype(&::tjDecompressHeader3) decompressHeader3 = nullptr;
    decltype(&::tjDecompress2) decompress2 = nullptr;
    decltype(&::tjGetErrorCode) getErrorCode = nullptr;
    decltype(&::tjDestroy) destroy = nullptr;
    decltype(&::tjInitCompress) initCompress = nullptr;
    decltype(&::tjCompress2) compress2 = nullptr;
    decltype(&::tjGetErrorStr2) getErrorStr2 = nullptr;
    decltype(&::tjFree) free = nullptr;
};

// Serves both directions: exifOrientation reads the tag with the first functions and
// withOrientation writes it with the others.
struct ExifApi {
    static constexpr std::array<const char*, 2> names { "libexif.so.12", "libexif.so" };
    static constexpr const char* missing = "libexif is not installed (the libexif12 package keeps photos the right way up)";
    explicit ExifApi(SharedLibrary& library)
    {
        library.resolve(dataNewFromData, "exif_data_new_from_data");
        library.resolve(contentGetEntry, "exif_content_get_entry");
        library.resolve(getShort, "exif_get_short");
        library.resolve(dataGetByteOrder, "exif_data_get_byte_order");
        library.resolve(dataUnref, "exif_data_unref");
        library.resolve(dataNew, "exif_data_new");
        library.resolve(dataSetByteOrder, "exif_data_set_byte_order");
        library.resolve(entryNew, "exif_entry_new");
        library.resolve(contentAddEntry, "exif_content_add_entry");
        library.resolve(entryInitialize, "exif_entry_initialize");
        library.resolve(setShort, "exif_set_short");
        library.resolve(dataSaveData, "exif_data_save_data");
        library.resolve(entryUnref, "exif_entry_unref");
    }

    decltype(&::exif_data_new_from_data) dataNewFromData = nullptr;
    decltype(&::exif_content_get_entry) contentGetEntry = nullptr;
    decltype(&::exif_get_short) getShort = nullptr;
    decltype(&::exif_data_get_byte_order) dataGetByteOrder = nullptr;
    decltype(&::exif_data_unref) dataUnref = nullptr;
    decltype(&::exif_data_new) dataNew = nullptr;
    decltype(&::exif_data_set_byte_order) dataSetByteOrder = nullptr;
    decltype(&::exif_entry_new) entryNew = nullptr;
    decltype(&::exif_content_add_entry) contentAddEntry = nullptr;
    decltype(&::exif_entry_initialize) entryInitialize = nullptr;
    decltype(&::exif_set_short) setShort = nullptr;
    decltype(&::exif_data_save_data) dataSaveData = nullptr;
    decltype(&::exif_entry_unref) entryUnref = nullptr;
};

// The functions of one of them, or null with the reason logged once.
template<typename Api>
const Api* opened()
{
    const Api* api = LibraryFunctions<Api>::get();
    if (!api) {
        // The flag belongs to one instantiation of the template, so a missing libturbojpeg and a
        // missing libexif are each reported once.
        static std::once_flag logged;
        std::call_once(logged, [] { Log::error("photos: " + LibraryFunctions<Api>::unavailable()); });
    }
    return api;
}

// Whatever goes wrong here ends in Up: no library, no EXIF data, no tag, an odd format or a value
// outside 1 to 8. A photo is then shown as stored instead of being refused.
ImageOrientation exifOrientation(const std::vector<std::uint8_t>& bytes)
{
    const ExifApi* exif = opened<ExifApi>();
    if (!exif)
        return ImageOrientation::Up;
    ExifData* data = exif->dataNewFromData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    if (!data)
        return ImageOrientation::Up;
    ImageOrientation result = ImageOrientation::Up;
    // The first folder (IFD) that has the tag, in libexif's order.
    ExifEntry* e = nullptr;
    for (int ifd = EXIF_IFD_0; ifd < EXIF_IFD_COUNT && !e; ++ifd)
        e = exif->contentGetEntry(data->ifd[ifd], EXIF_TAG_ORIENTATION);
    if (e) {
        // The entry comes from the file, so its type, count and data are checked before two bytes
        // are read as a short.
        if (e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->data) {
            // EXIF data may be in either byte order, and the order it declares must be used or 6
            // would read as 1536.
            int v = exif->getShort(e->data, exif->dataGetByteOrder(data));
            if (v >= 1 && v <= 8)
                result = static_cast<ImageOrientation>(v);
        }
    }
    // The entry belongs to data, so it has to be read before this.
    exif->dataUnref(data);
    return result;
}

cairo_surface_t* decodeJPEG(const std::vector<std::uint8_t>& bytes)
{
    const JpegApi* jpeg = opened<JpegApi>();
    tjhandle tj = jpeg ? jpeg->initDecompress() : nullptr;
    if (!tj)
        return nullptr;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    cairo_surface_t* s = nullptr;
    // The header alone gives the size, so an oversized photo is turned down before a surface is
    // allocated for it.
    if (jpeg->decompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp, &colorspace) == 0
        && w > 0 && h > 0 && w <= maxSide && h <= maxSide && static_cast<long long>(w) * h <= maxPixels) {
        s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            // Cairo must be done with the memory before it is written from outside, and mark_dirty
            // afterwards tells it that the pixels changed.
            cairo_surface_flush(s);
            // BGRA bytes with alpha 255 are cairo's ARGB32 on a little-endian machine.
            int rc = jpeg->decompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()),
                cairo_image_surface_get_data(s), w, cairo_image_surface_get_stride(s), h, TJPF_BGRA, TJFLAG_ACCURATEDCT);
            // A warning (a truncated tail) still gives a usable picture; an error does not.
            if (rc != 0 && jpeg->getErrorCode(tj) != TJERR_WARNING) {
                // A partly written surface is not handed out; the null makes decode fail.
                cairo_surface_destroy(s);
                s = nullptr;
            } else {
                cairo_surface_mark_dirty(s);
            }
        } else {
            cairo_surface_destroy(s);
            s = nullptr;
        }
    }
    jpeg->destroy(tj);
    return s;
}

bool turned(ImageOrientation o)
{
    // Values 5 to 8 swap rows and columns, so a 4000 x 3000 photo with one of them is shown as
    // 3000 x 4000.
    return static_cast<int>(o) >= 5;
}

// JPEG bytes with an APP1 EXIF block holding only the orientation, right after the SOI marker.
std::vector<std::uint8_t> withOrientation(const std::vector<std::uint8_t>& jpeg, ImageOrientation orientation)
{
    // Up is what readers assume without a tag, so nothing is added. The failures below also return
    // the bytes as they came, leaving a valid JPEG without the tag.
    if (jpeg.size() < 2 || orientation == ImageOrientation::Up)
        return jpeg;
    const ExifApi* lib = opened<ExifApi>();
    ExifData* exif = lib ? lib->dataNew() : nullptr;
    if (!exif)
        return jpeg;
    lib->dataSetByteOrder(exif, EXIF_BYTE_ORDER_MOTOROLA);
    std::vector<std::uint8_t> out = jpeg;
    if (ExifEntry* entry = lib->entryNew()) {
        // The entry must belong to a folder before it is initialised, since libexif looks up the
        // byte order through its parent. Initialising allocates the data that setShort then fills.
        lib->contentAddEntry(exif->ifd[EXIF_IFD_0], entry);
        lib->entryInitialize(entry, EXIF_TAG_ORIENTATION);
        lib->setShort(entry->data, EXIF_BYTE_ORDER_MOTOROLA, static_cast<ExifShort>(orientation));
        unsigned char* data = nullptr;
        unsigned int size = 0;
        lib->dataSaveData(exif, &data, &size);
        // A segment's length field has 16 bits and counts its own two bytes: 100 bytes of EXIF are
        // written as 102, or 0x00 0x66. A block that does not fit is left out.
        if (data && size > 0 && size + 2 <= 0xFFFF) {
            std::vector<std::uint8_t> app1 { 0xFF, 0xE1, static_cast<std::uint8_t>((size + 2) >> 8), static_cast<std::uint8_t>((size + 2) & 0xFF) };
            app1.insert(app1.end(), data, data + size);
            out.insert(out.begin() + 2, app1.begin(), app1.end());
        }
        std::free(data);
        // The folder holds its own reference to the entry, so this drops only the one from
        // entryNew; dataUnref releases the rest.
        lib->entryUnref(entry);
    }
    lib->dataUnref(exif);
    return out;
}

}

// w and h are the stored size of the pixels to be drawn, before turning. For Right with 4000 x
// 3000, x becomes 3000 - y and y becomes x, so the first stored pixel lands at (3000, 0), the
// upright picture's top right corner.
void Image::orientationTransform(ImageOrientation o, double w, double h, double m[6])
{
    // Pixel (x, y) lands at upright (m0*x + m2*y + m4, m1*x + m3*y + m5); m is in the order
    // of cairo_matrix_init (xx, yx, xy, yy, x0, y0).
    const double table[8][6] = {
        { 1, 0, 0, 1, 0, 0 },   // Up
        { -1, 0, 0, 1, w, 0 },  // UpMirrored
        { -1, 0, 0, -1, w, h }, // Down
        { 1, 0, 0, -1, 0, h },  // DownMirrored
        { 0, 1, 1, 0, 0, 0 },   // LeftMirrored: rows become columns
        { 0, 1, -1, 0, h, 0 },  // Right: the first row is the right-hand side
        { 0, -1, -1, 0, h, w }, // RightMirrored
        { 0, -1, 1, 0, 0, w },  // Left: the first row is the left-hand side
    };
    // A value outside the enumeration is clamped, so the table is not read past its ends.
    int i = std::clamp(static_cast<int>(o), 1, 8) - 1;
    for (int k = 0; k < 6; ++k)
        m[k] = table[i][k];
}

// Takes over the caller's reference to the surface, which the destructor releases. m_decoded is
// set at once, so drawnAt makes no copies for such a picture.
Image::Image(cairo_surface_t* surface, double scale, ImageOrientation orientation)
    : m_surface(surface)
    , m_pixelWidth(cairo_image_surface_get_width(surface))
    , m_pixelHeight(cairo_image_surface_get_height(surface))
    , m_scale(scale > 0 ? scale : 1)
    , m_orientation(orientation)
    , m_decoded(true)
{
}

// Keeps the compressed bytes and takes the size from the caller, so size questions can be answered
// without decoding.
Image::Image(std::vector<std::uint8_t> png, int pixelWidth, int pixelHeight, double scale, std::string source)
    : m_pixelWidth(pixelWidth)
    , m_pixelHeight(pixelHeight)
    , m_scale(scale > 0 ? scale : 1)
    , m_pendingPNG(std::move(png))
    , m_source(std::move(source))
    , m_opaquePNG(pngOpaque(m_pendingPNG))
{
}

// Gives the full pixels, decoding a pending PNG on the first call. call_once makes other threads
// wait for that decoding, so they do not see a half-made surface. A picture built from a surface
// passes straight through.
cairo_surface_t* Image::pixels() const
{
    std::call_once(m_decodeOnce, [this] {
        if (m_surface)
            return;
        m_surface = decodePNG(m_pendingPNG);
        if (!m_surface) {
            // The header was sound but the rest is not: the picture stays blank, at its size.
            Log::error("picture cannot be decoded: " + m_source);
            // The substitute has the declared size, so layouts already made from pixelWidth and
            // pixelHeight still hold.
            m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_pixelWidth, m_pixelHeight);
        }
        // drawnAt reads these bytes under the same mutex, so it finds either the whole PNG or
        // m_decoded set. The copy it made is dropped too, now that the full pixels are kept.
        std::lock_guard lock(m_pendingMutex);
        m_pendingPNG = {};
        m_decoded = true;
        m_drawn.reset();
    });
    return m_surface;
}

Image::~Image()
{
    // A pending PNG whose pixels were not asked for has no surface to release.
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

// The type is judged by the leading bytes, not by a file name. Other formats and damaged data give
// null, and a PNG is taken to be Up.
std::shared_ptr<Image> Image::decode(const std::vector<std::uint8_t>& bytes, double scale)
{
    cairo_surface_t* s = nullptr;
    ImageOrientation orientation = ImageOrientation::Up;
    if (isPNG(bytes)) {
        s = decodePNG(bytes);
    } else if (isJPEG(bytes)) {
        s = decodeJPEG(bytes);
        if (s)
            orientation = exifOrientation(bytes);
    }
    if (!s)
        return nullptr;
    return std::shared_ptr<Image>(new Image(s, scale, orientation));
}

std::shared_ptr<Image> Image::load(const std::filesystem::path& path, double scale)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, scale);
}

// Puts off only the decoding of PNGs: the file is read now, and a JPEG is decoded now. Damage
// behind a sound PNG header therefore shows up later as a blank picture, where load would return
// null.
std::shared_ptr<Image> Image::loadOnFirstUse(const std::filesystem::path& path, double scale)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!isPNG(bytes))
        return decode(bytes, scale);
    if (!pngSizeAcceptable(bytes))
        return nullptr;
    // Both sides were just found to be within maxSide, so they fit an int. They must be read
    // before the bytes are moved away below.
    const int w = static_cast<int>(bigEndian32(bytes, 16)), h = static_cast<int>(bigEndian32(bytes, 20));
    return std::shared_ptr<Image>(new Image(std::move(bytes), w, h, scale, path.string()));
}

// The new picture is fully transparent, as Cairo clears the surfaces it allocates. Sizes outside 1
// to maxSide give null, so callers check the result.
std::shared_ptr<Image> Image::create(int pixelWidth, int pixelHeight, double scale)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > maxSide || pixelHeight > maxSide)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(s, scale, ImageOrientation::Up));
}

// Ownership passes in with the call, also when it fails: a refused surface is destroyed here, and
// the caller must not release it again.
std::shared_ptr<Image> Image::adopt(cairo_surface_t* surface, double scale, ImageOrientation orientation)
{
    if (!surface)
        return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(surface, scale, orientation));
}

int Image::pixelWidth() const { return m_pixelWidth; }
int Image::pixelHeight() const { return m_pixelHeight; }
// Sizes in points: 300 pixels at scale 2 are 150 wide. The display sizes below swap the two for a
// turned photo.
double Image::width() const { return pixelWidth() / m_scale; }
double Image::height() const { return pixelHeight() / m_scale; }
double Image::displayWidth() const { return turned(m_orientation) ? height() : width(); }
double Image::displayHeight() const { return turned(m_orientation) ? width() : height(); }

// Bakes the orientation into a new picture whose own orientation is Up, so later drawing does not
// turn it again. A photo that is Up already still gets a copy of its own.
std::shared_ptr<Image> Image::upright() const
{
    int w = pixelWidth(), h = pixelHeight();
    bool swap = turned(m_orientation);
    auto result = create(swap ? h : w, swap ? w : h, m_scale);
    if (!result)
        return nullptr;
    cairo_t* cr = cairo_create(result->surface());
    double m[6];
    orientationTransform(m_orientation, w, h, m);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m[0], m[1], m[2], m[3], m[4], m[5]);
    cairo_transform(cr, &matrix);
    cairo_set_source_surface(cr, pixels(), 0, 0);
    // The target is empty, so the pixels are copied with their alpha instead of being blended.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return result;
}

std::vector<std::uint8_t> Image::encodeJPEG(double quality) const
{
    // NaN would pass through the clamp, and lround has no usable result for it.
    if (!std::isfinite(quality))
        quality = 0.5;
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    // Small qualities round to 0, as 0.004 does, while the encoder's range starts at 1.
    q = std::clamp(q, 1, 100);
    int w = pixelWidth(), h = pixelHeight();
    cairo_surface_flush(pixels());
    const unsigned char* src = cairo_image_surface_get_data(pixels());
    int stride = cairo_image_surface_get_stride(pixels());
    // JPEG has no alpha: transparent parts are composed over white (premultiplied colour plus
    // the missing coverage in white).
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * stride);
        unsigned char* out = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            // Half-covered red of 64 at alpha 128 becomes 64 + 127 = 191, and an empty pixel
            // becomes 255. The min covers pixels whose colour exceeds their alpha.
            out[x * 3 + 0] = static_cast<unsigned char>(std::min(255u, ((p >> 16) & 0xFF) + 255 - a));
            out[x * 3 + 1] = static_cast<unsigned char>(std::min(255u, ((p >> 8) & 0xFF) + 255 - a));
            out[x * 3 + 2] = static_cast<unsigned char>(std::min(255u, (p & 0xFF) + 255 - a));
        }
    }
    const JpegApi* lib = opened<JpegApi>();
    tjhandle tj = lib ? lib->initCompress() : nullptr;
    if (!tj)
        return {};
    // A null pointer and a zero size let the library allocate the output, which is why it goes
    // back through the library's own free.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // From quality 90 colour keeps its full resolution; below that it is halved in both directions
    // for a smaller file.
    int subsamp = q >= 90 ? TJSAMP_444 : TJSAMP_420;
    std::vector<std::uint8_t> result;
    // The pixels are encoded as stored and the orientation goes along as a tag, so decoding the
    // result gives the same stored layout and orientation.
    if (lib->compress2(tj, rgb.data(), w, w * 3, h, TJPF_RGB, &jpeg, &size, subsamp, q, TJFLAG_ACCURATEDCT) == 0)
        result = withOrientation(std::vector<std::uint8_t>(jpeg, jpeg + size), m_orientation);
    else
        Log::error(std::string("JPEG encoding failed: ") + lib->getErrorStr2(tj));
    if (jpeg)
        lib->free(jpeg);
    lib->destroy(tj);
    return result;
}

std::vector<std::uint8_t> Image::encodePNG() const
{
    cairo_surface_flush(pixels());
    const int w = cairo_image_surface_get_width(pixels()), h = cairo_image_surface_get_height(pixels());
    std::vector<std::uint8_t> out;
    // The row buffer lives here and not in writeRGBA, because a longjmp out of libpng would skip
    // its destructor there.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    PngRows rows { cairo_image_surface_get_data(pixels()), cairo_image_surface_get_stride(pixels()), row.data() };
    // On failure the part already collected in `out` is discarded, so an empty result means
    // failure.
    if (w <= 0 || h <= 0 || !rows.pixels || !writeRGBA(w, h, rows, &out))
        return {};
    return out;
}

bool Image::writePNG(const std::filesystem::path& path) const
{
    std::vector<std::uint8_t> bytes = encodePNG();
    if (bytes.empty())
        return false;
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path temp = path;
    temp += ".part";
    {
        // The inner block closes the stream before the rename, so buffered bytes are written out
        // under the temporary name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code ec;
    // The temporary name is in the same directory, so the rename stays within one file system and
    // replaces an existing file in one step.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::shared_ptr<Image> Image::scaled(int w, int h) const
{
    auto result = create(w, h, m_scale);
    if (!result)
        return nullptr;
    cairo_t* cr = cairo_create(result->surface());
    // Each axis has its own factor, so the proportions change if w and h do not match the
    // picture's.
    cairo_scale(cr, static_cast<double>(w) / pixelWidth(), static_cast<double>(h) / pixelHeight());
    cairo_set_source_surface(cr, pixels(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels; without it the filter would mix in transparency along the
    // border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // w and h count stored pixels, so the copy needs the same orientation to be shown the same way
    // up.
    result->m_orientation = m_orientation;
    return result;
}

std::shared_ptr<Image> Image::cropped(int x, int y, int w, int h) const
{
    // Only the part inside the picture is kept.
    int l = std::max(0, x), t = std::max(0, y);
    // For a picture 100 wide, x -10 with w 50 keeps columns 0 to 39. The rectangle is in stored
    // pixels, whatever the orientation.
    int r = std::min(pixelWidth(), x + w), b = std::min(pixelHeight(), y + h);
    if (r <= l || b <= t)
        return nullptr;
    auto result = create(r - l, b - t, m_scale);
    if (!result)
        return nullptr;
    cairo_t* cr = cairo_create(result->surface());
    // Moving the source back by the corner puts pixel (l, t) at the new picture's origin.
    cairo_set_source_surface(cr, pixels(), -l, -t);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    result->m_orientation = m_orientation;
    return result;
}

// Returns a smaller copy for drawing at wantW x wantH upright pixels, or null when the picture
// itself should be drawn. One side being at least twice the wanted one is enough: 1000 x 1000 is
// reduced for 500 x 500, but not for 501 x 501.
std::shared_ptr<const Image> Image::reducedFor(int wantW, int wantH) const
{
    bool turnedOver = turned(m_orientation);
    double uw = turnedOver ? pixelHeight() : pixelWidth();
    double uh = turnedOver ? pixelWidth() : pixelHeight();
    wantW = std::max(1, wantW);
    wantH = std::max(1, wantH);
    // The copy is made at the drawn size, so drawing it needs no further filtering; a picture
    // less than twice that size is drawn as it is.
    if (uw < 2.0 * wantW && uh < 2.0 * wantH)
        return nullptr;
    // Back to stored terms, in which scaled and the size checks below work.
    int w = turnedOver ? wantH : wantW;
    int h = turnedOver ? wantW : wantH;
    // Held while the copy is made, so two threads do not build it twice. scaled may decode and
    // take m_pendingMutex inside this lock, so code holding m_pendingMutex must not come here.
    std::lock_guard lock(m_reducedMutex);
    // A copy made for a size up to twice this one still serves (a size that changes while
    // animating does not rebuild it every frame).
    if (m_reduced && m_reduced->orientation() == m_orientation && m_reduced->pixelWidth() >= w && m_reduced->pixelWidth() <= 2 * w
        && m_reduced->pixelHeight() >= h && m_reduced->pixelHeight() <= 2 * h)
        return m_reduced;
    // One copy is kept. With 300 wide in the cache, requests from 150 to 300 reuse it if the
    // height fits as well; others replace it.
    m_reduced = scaled(w, h);
    return m_reduced;
}

// Gives a still compressed PNG, drawn smaller, a copy at its place on the device, so its full
// pixels need not be kept. The copy reaches from the device's origin to right and bottom and must
// have fewer pixels than the picture: for 1000 x 1000, 600 x 800 qualifies and 1200 x 900 does
// not.
std::shared_ptr<const Image> Image::drawnAt(const Placement& placement) const
{
    // Only an opaque picture, drawn on the same pixels with the same matrix and bounds as
    // Canvas would draw it: the copy then holds exactly those pixels.
    if (!m_opaquePNG || m_orientation != ImageOrientation::Up || placement.scaleX >= 1 || placement.scaleY >= 1
        || placement.scaleX <= 0 || placement.scaleY <= 0 || placement.left < 0 || placement.top < 0
        || placement.right <= placement.left || placement.bottom <= placement.top
        || static_cast<long long>(placement.right) * placement.bottom >= static_cast<long long>(m_pixelWidth) * m_pixelHeight)
        return nullptr;
    // pixels() takes this mutex too, so it must not be called from here; the bytes are decoded
    // directly instead.
    std::lock_guard lock(m_pendingMutex);
    // One placement is served. Another one gets null instead of a second temporary decoding, and
    // Canvas then draws by its ordinary way.
    if (m_decoded || m_drawn)
        return m_drawn && m_drawnAt == placement ? m_drawn : nullptr;
    cairo_surface_t* full = decodePNG(m_pendingPNG);
    if (!full)
        return nullptr;
    auto copy = create(placement.right, placement.bottom, m_scale);
    if (copy) {
        cairo_t* cr = cairo_create(copy->m_surface);
        // The clip is set before the matrix, as the bounds are already device pixels.
        cairo_rectangle(cr, placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top);
        cairo_clip(cr);
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, placement.scaleX, 0, 0, placement.scaleY, placement.x, placement.y);
        cairo_set_matrix(cr, &matrix);
        cairo_set_source_surface(cr, full, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The placement is stored with the copy, since the pixels are right only for that exact
        // matrix and those bounds.
        m_drawn = copy;
        m_drawnAt = placement;
    }
    // The full picture was needed just for this drawing; m_pendingPNG stays for a later decoding.
    cairo_surface_destroy(full);
    return copy;
}

// To be called when the pixels are about to be drawn on, as Canvas does on opening, so that
// reducedFor builds a new copy.
void Image::pixelsChanged()
{
    std::lock_guard lock(m_reducedMutex);
    m_reduced.reset();
}

// The value is premultiplied ARGB. Outside the picture it is 0, the same as a fully transparent
// pixel.
std::uint32_t Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return 0;
    cairo_surface_flush(pixels());
    const unsigned char* data = cairo_image_surface_get_data(pixels());
    int stride = cairo_image_surface_get_stride(pixels());
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
}

}
