/*
 * Replaces the loading of the executable's icon with values that a test sets beforehand. The
 * setters and the icon_source functions share one record behind one mutex, and load requests are
 * logged there for icon_loads() to return.
 */
#include <mutex>

#include "framework/fake/process.hpp"

namespace fw::fake {
namespace {

std::unexpected<Error> no_icon() {
    return std::unexpected(Error{0, "the executable has no icon"});
}

struct IconRecord {
    std::mutex mutex;
    icon_source::IconMetrics metrics{32, 32};
    Result<IconImage> icon = no_icon();
    std::vector<IconLoad> loads;
};

// Built on first use and shared by both namespaces, so what a test sets through one is what the
// other reads.
IconRecord& record() {
    static IconRecord instance;
    return instance;
}

class FakeLoadedIcon final : public icon_source::LoadedIcon {
public:
    explicit FakeLoadedIcon(IconImage image) : image_(std::move(image)) {}
    [[nodiscard]] bool has_colour_bitmap() const override { return image_.has_colour_bitmap; }
    Result<std::vector<std::uint8_t>> colour_pixels() override { return image_.colour; }
    Result<std::vector<std::uint8_t>> mask_pixels() override { return image_.mask; }

private:
    IconImage image_;
};

}  // namespace

void set_icon_metrics(icon_source::IconMetrics metrics) {
    std::lock_guard lock(record().mutex);
    record().metrics = metrics;
}

void set_executable_icon(Result<IconImage> icon) {
    std::lock_guard lock(record().mutex);
    record().icon = std::move(icon);
}

std::vector<IconLoad> icon_loads() {
    std::lock_guard lock(record().mutex);
    return record().loads;
}

void reset_icon() {
    std::lock_guard lock(record().mutex);
    // The fields are restored one by one because the record also holds the mutex locked here. The
    // values repeat the initialisers in IconRecord and have to match them.
    record().metrics = {32, 32};
    record().icon = no_icon();
    record().loads.clear();
}

}  // namespace fw::fake

namespace fw::icon_source {

IconMetrics system_icon_metrics() {
    std::lock_guard lock(fake::record().mutex);
    return fake::record().metrics;
}

Result<std::unique_ptr<LoadedIcon>> load_executable_icon(std::uint32_t resource_id, std::int32_t width,
                                                         std::int32_t height) {
    auto& record = fake::record();
    std::lock_guard lock(record.mutex);
    // Logged before the failure check, so failed loads show up in icon_loads() too.
    record.loads.push_back({resource_id, width, height});
    if (!record.icon) {
        return std::unexpected(record.icon.error());
    }
    // The loaded icon gets its own copy, so a later set_executable_icon() does not change it.
    return std::make_unique<fake::FakeLoadedIcon>(*record.icon);
}

}  // namespace fw::icon_source
