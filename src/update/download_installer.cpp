/*
 * Streams an installer to disk while hashing it, and keeps the file only if the transfer, flush,
 * size and digest all succeed. The HTTP agent drives the sink: first the response creates the
 * file, then each piece is hashed, written and counted. Every failure after the creation attempt
 * goes through one path that closes and deletes the file.
 */
#include "update/download_installer.hpp"

#include <optional>

#include "update/http_agent.hpp"
#include "update/installer_file.hpp"
#include "update/sha256.hpp"

namespace talvex {
namespace {

const std::string download_failed = "download failed: ";

// Creates the file once the response has come, then hashes and writes each piece as it arrives.
class InstallerDownload final : public BodySink {
public:
    // Keeps a reference to the digest, which must outlive this object; the caller finishes it
    // after the transfer.
    InstallerDownload(std::filesystem::path path, Sha256& digest) : path_(std::move(path)), digest_(digest) {}

    bool on_response() override {
        // Set before the attempt, so that whatever a failed creation leaves behind is deleted too.
        created_ = true;
        auto file = InstallerFile::create(path_);
        if (!file) return fail(download_failed + file.error());
        file_.emplace(std::move(*file));
        return true;
    }

    bool on_piece(std::span<const char> piece) override {
        digest_.update(piece);
        // file_ is filled by then, because the agent delivers no piece until on_response has
        // returned true.
        auto written = file_->write_all(piece);
        if (!written) return fail(download_failed + written.error());
        count_ += piece.size();
        return true;
    }

    // Whether the file's creation was attempted, so that a failure must delete it.
    [[nodiscard]] bool created() const { return created_; }
    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }
    [[nodiscard]] std::uint64_t count() const { return count_; }
    // Valid only after on_response has succeeded, which a successful get guarantees even for an
    // empty body.
    [[nodiscard]] InstallerFile& file() { return *file_; }
    void close() {
        if (file_) file_->close();
    }

private:
    // Keeps the text for failure() and returns the false that makes the agent abort the transfer.
    bool fail(std::string text) {
        failure_ = std::move(text);
        return false;
    }

    std::filesystem::path path_;
    Sha256& digest_;
    std::optional<InstallerFile> file_;
    std::optional<std::string> failure_;
    std::uint64_t count_ = 0;
    bool created_ = false;
};

}  // namespace

std::filesystem::path installer_path(const std::filesystem::path& folder, std::string_view version) {
    return folder / ("TalvexTerminalSetup-" + std::string(version) + ".exe");
}

std::expected<std::filesystem::path, std::string> download_installer(const Update& update,
                                                                     const std::filesystem::path& folder) {
    auto path = installer_path(folder, update.version);
    // No limit on the whole request, so a long download may go on as long as data keeps arriving.
    auto agent = http_agent(std::nullopt);
    auto digest = Sha256::make();
    if (!agent || !digest) return std::unexpected(download_failed + "no TLS");

    InstallerDownload download(path, *digest);
    auto failed = [&](std::string text) -> std::expected<std::filesystem::path, std::string> {
        // The file is closed first because Windows normally refuses to delete one that is open.
        download.close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return std::unexpected(std::move(text));
    };

    auto fetched = agent->get(update.url, download);
    if (!fetched) {
        // The sink's own text goes first: when it refuses a piece, the agent's error only reflects
        // the abort.
        auto text = download.failure().value_or(download_failed + fetched.error());
        // If creation was never attempted, whatever already stands at the path is left alone.
        if (!download.created()) return std::unexpected(std::move(text));
        return failed(std::move(text));
    }
    if (auto flushed = download.file().flush(); !flushed) return failed(download_failed + flushed.error());
    auto hex = digest->finish_hex();
    download.close();
    // The size is checked only when the update states one, and before the digest, so a short file
    // is reported as incomplete rather than corrupted.
    if (update.size && download.count() != *update.size) {
        return failed("download incomplete (size mismatch) - update aborted");
    }
    // The comparison is exact, so update.sha256 must use the same letter case as finish_hex.
    if (!hex || *hex != update.sha256) return failed("download corrupted (sha256 mismatch) - update aborted");
    return path;
}

}  // namespace talvex
