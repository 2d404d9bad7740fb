// The executable's icon: the build links the bytes of icons/icon.ico into the executable; the
// image nearest the asked size is decoded with gdk-pixbuf into the colour and mask pixels that
// the Win32 icon calls give.

#include "framework/icon_source.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "ico_file.hpp"

extern "C" {
// Weak, so that an executable built without an icon still links. Both addresses are then null,
// which load_executable_icon tests before it reads either.
extern const unsigned char fw_executable_icon_group[] __attribute__((weak));
extern const unsigned long fw_executable_icon_group_size __attribute__((weak));
}

namespace fw::icon_source {

namespace {

// The icon group the executable carries.
constexpr std::uint32_t icon_group_id = 32512;
// HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND) and (ERROR_INVALID_DATA).
constexpr std::int64_t e_resource_not_found = 0x80070716;
constexpr std::int64_t e_invalid_data = 0x8007000D;

class PixbufIcon final : public LoadedIcon {
public:
    // Takes over the caller's reference; copying is deleted because a second owner would release
    // it twice.
    explicit PixbufIcon(GdkPixbuf* pixbuf) : pixbuf_(pixbuf) {}
    ~PixbufIcon() override { g_object_unref(pixbuf_); }
    PixbufIcon(const PixbufIcon&) = delete;
    PixbufIcon& operator=(const PixbufIcon&) = delete;

    [[nodiscard]] bool has_colour_bitmap() const override { return true; }

    Result<std::vector<std::uint8_t>> colour_pixels() override {
        // gdk-pixbuf stores red first, the result wants blue first. Without an alpha channel there
        // is no p[3] to read, so the pixel counts as opaque.
        return convert([](const guchar* p, bool alpha, std::uint8_t* out) {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = alpha ? p[3] : 255;
        });
    }

    // The AND mask: black where the icon is opaque, white where it is transparent.
    Result<std::vector<std::uint8_t>> mask_pixels() override {
        // The mask knows only on and off, so alpha is cut in the middle: 127 gives white, 128
        // gives black. An image without alpha gives an all-black mask.
        return convert([](const guchar* p, bool alpha, std::uint8_t* out) {
            std::uint8_t v = alpha && p[3] < 128 ? 255 : 0;
            out[0] = out[1] = out[2] = v;
            out[3] = 0;
        });
    }

private:
    // Calls `pixel` for each pixel, top row first, and packs the results at four bytes each with
    // no gaps. Source rows can end in padding, so they are stepped by the stride: 33 RGB pixels
    // fill 99 bytes, while the row may take 100.
    template <class F>
    std::vector<std::uint8_t> convert(F pixel) const {
        int width = gdk_pixbuf_get_width(pixbuf_);
        int height = gdk_pixbuf_get_height(pixbuf_);
        int stride = gdk_pixbuf_get_rowstride(pixbuf_);
        int channels = gdk_pixbuf_get_n_channels(pixbuf_);
        bool alpha = gdk_pixbuf_get_has_alpha(pixbuf_);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf_);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixel(pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels, alpha,
                      out.data() + (static_cast<std::size_t>(y) * width + x) * 4);
            }
        }
        return out;
    }

    GdkPixbuf* pixbuf_;
};

bool is_png(std::span<const std::uint8_t> data) {
    static constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
}

// A DIB entry is decoded as an icon file of its own that holds only it.
std::vector<std::uint8_t> single_image_ico(const gtk::IcoImage& image) {
    // The 6-byte header and one 16-byte directory entry; fields not set below stay 0.
    std::vector<std::uint8_t> file(22, 0);
    file[2] = 1;
    file[4] = 1;
    // One byte cannot hold 256, so it is written as 0, the reverse of what read_ico does.
    file[6] = static_cast<std::uint8_t>(image.width == 256 ? 0 : image.width);
    file[7] = static_cast<std::uint8_t>(image.height == 256 ? 0 : image.height);
    file[10] = 1;
    file[12] = static_cast<std::uint8_t>(image.bit_count);
    auto size = static_cast<std::uint32_t>(image.data.size());
    // Little-endian: a size of 1128 is written as 104, 4, 0, 0.
    for (int i = 0; i < 4; ++i) file[14 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    // The image data starts right behind these 22 bytes.
    file[18] = 22;
    file.insert(file.end(), image.data.begin(), image.data.end());
    return file;
}

// Returns a reference the caller must release, or null if the bytes do not decode.
GdkPixbuf* decode(const gtk::IcoImage& image) {
    // Declared out here because `bytes` may point into it until the loader has read them.
    std::vector<std::uint8_t> wrapped;
    std::span<const std::uint8_t> bytes = image.data;
    GdkPixbufLoader* loader = nullptr;
    if (is_png(bytes)) {
        loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    } else {
        wrapped = single_image_ico(image);
        bytes = wrapped;
        loader = gdk_pixbuf_loader_new_with_type("ico", nullptr);
    }
    if (!loader) return nullptr;
    GdkPixbuf* pixbuf = nullptr;
    if (gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // The pixbuf belongs to the loader, so it needs a reference of its own to survive the
        // unref below.
        if (pixbuf) g_object_ref(pixbuf);
    } else {
        // gdk-pixbuf wants a loader closed before its last reference goes, even after a failed
        // write.
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return pixbuf;
}

}  // namespace

// GTK has no icon metric; 32 x 32 is the size the system icon metric gives at 96 DPI.
IconMetrics system_icon_metrics() { return {32, 32}; }

// Picks the nearest stored image, decodes it and scales it if needed, so the icon has exactly the
// asked size. A wrong id or a missing icon gives the not-found error; a bad size or unreadable
// bytes give the invalid-data one.
Result<std::unique_ptr<LoadedIcon>> load_executable_icon(std::uint32_t resource_id, std::int32_t width,
                                                         std::int32_t height) {
    if (resource_id != icon_group_id || &fw_executable_icon_group_size == nullptr || fw_executable_icon_group == nullptr) {
        return fail(e_resource_not_found, "The specified resource name cannot be found in the image file.");
    }
    // This also protects the casts below, where -1 would turn into 4294967295.
    if (width < 1 || height < 1) return fail(e_invalid_data, "The data is invalid.");
    auto images = gtk::read_ico({fw_executable_icon_group, fw_executable_icon_group_size});
    if (!images) return fail(e_invalid_data, "The data is invalid.");
    auto best = gtk::best_ico_image(*images, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (!best) return fail(e_resource_not_found, "The specified resource name cannot be found in the image file.");
    GdkPixbuf* pixbuf = decode(*best);
    if (!pixbuf) return fail(e_invalid_data, "The data is invalid.");
    // Asked for 40 x 40 with only 32 and 48 stored, the 48 pixel image is chosen and scaled down
    // here.
    if (gdk_pixbuf_get_width(pixbuf) != width || gdk_pixbuf_get_height(pixbuf) != height) {
        GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, width, height, GDK_INTERP_BILINEAR);
        // The unscaled image is released before the null test, so a failed scaling does not leak
        // it.
        g_object_unref(pixbuf);
        if (!scaled) return fail(e_invalid_data, "The data is invalid.");
        pixbuf = scaled;
    }
    return std::unique_ptr<LoadedIcon>(std::make_unique<PixbufIcon>(pixbuf));
}

}  // namespace fw::icon_source
