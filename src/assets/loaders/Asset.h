// The base of every loadable file: its address, its attempts, and the sharing of its content.
#pragma once

#include "assets/loaders/IComposite.h"
#include "platform/core/Bytes.h"
#include "platform/core/Runtime.h"
#include "platform/core/Xml.h"
#include "platform/render/Font.h"

#include <variant>

namespace zorbel::assets {

/// The type of the error event that a package and the manager send when an asset has failed.
inline constexpr std::string_view ASSET_ERROR = "error";

inline constexpr std::string_view CACHE_BUSTER = "?v=";

/// `CACHE_BUSTER` and a random number: the ending that makes a URL unlike any other.
[[nodiscard]] std::string cacheBuster();
/// What follows the name's last ".", in lower case.
[[nodiscard]] std::string extensionOf(std::string_view fileName);
/// The most that a pack's file may hold, by the extension of its name or address.
[[nodiscard]] std::size_t limitOf(std::string_view fileName);

/// What an asset has loaded: nothing yet, text, XML, bytes, fonts, or an object (a clip, a bitmap, a
/// sound, an archive).
using Content = std::variant<std::monostate, std::string, platform::Xml, Ref<const platform::Bytes>,
                             std::vector<platform::Font>, Ref<platform::Object>>;

/// The content when it is an object of class T; else null.
template <class T>
[[nodiscard]] Ref<T> objectOf(const Content& content) {
    const auto* held = std::get_if<Ref<platform::Object>>(&content);
    return held ? refCast<T>(*held) : nullptr;
}

/// Sends "progress", and ends with "complete", "ioError" or "securityError".
class Asset : public IComposite {
public:
    enum Status { STATUS_RELEASED = -1, STATUS_STOPPED = 1, STATUS_LOADING, STATUS_COMPLETED, STATUS_ERROR };
    enum Type { TYPE_TEXT = 1, TYPE_XML, TYPE_SWF, TYPE_SOUND, TYPE_ZIP, TYPE_FONT, TYPE_BYTE };

    static constexpr Type TYPE_ZIP_DOWN = TYPE_ZIP;
    /// Attempts in all. They alternate between the URL itself and the same URL in application storage, which is where
    /// the files of language packs are found.
    static constexpr unsigned RETRIES = 6;
    static constexpr std::string_view APP_STORAGE_PATH = "app-storage:/";

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] Type type() const { return _type; }
    [[nodiscard]] Status status() const { return _status; }
    void setStatus(Status status) { _status = status; }
    /// The address of the present attempt.
    [[nodiscard]] const std::string& url() const { return _url; }
    /// The address as it was composed, which the attempts leave alone: the same file always has the same one.
    [[nodiscard]] const std::string& composedUrl() const { return _composedUrl; }
    [[nodiscard]] unsigned availableRetries() const { return _retries; }
    [[nodiscard]] double bytesLoaded() const { return _bytesLoaded; }
    [[nodiscard]] double bytesTotal() const { return _bytesTotal; }
    /// Its own load holds one reference, and so does every asset that shares its content.
    [[nodiscard]] unsigned referenceCount() const { return _referenceCount; }
    void setReferenceCount(unsigned count) { _referenceCount = count; }

    [[nodiscard]] const Content& content() const { return _content; }
    /// The content when it is XML; else a null handle.
    [[nodiscard]] platform::Xml xml() const;

    template <class T = platform::Object>
    [[nodiscard]] Ref<T> object() const {
        return objectOf<T>(_content);
    }

    /// Size, duration, speed and latency of the load, on one line.
    [[nodiscard]] std::string getStats() const;

    /// Starts an attempt. Only a stopped asset does.
    void load();
    /// Shares the source's content and completes at once.
    void loadFromAsset(const Ref<Asset>& source);
    void stop();
    /// Leaves the package and gives up its own reference. The content goes with the last one.
    void destroy() override;

    [[nodiscard]] std::vector<Ref<IComposite>> getChildren() const override { return {}; }
    void addChild(const Ref<IComposite>& child) override;
    void removeChild(const Ref<IComposite>& child) override;

protected:
    Asset(Type type, std::string_view id, std::string_view url);

    /// Makes a loader, hands it to `addListeners` and starts it on `url()`. An exception fails the asset.
    virtual void openLoader() = 0;
    /// Ends the loader's work and drops it, if there is one.
    virtual void closeLoader() = 0;
    /// The loader is complete: take what it has and `complete`. An exception fails the asset.
    virtual void onLoaded() = 0;
    /// Takes over whatever the source has besides its content.
    virtual void adopt(const Asset& /*source*/) {}
    /// Frees whatever the asset has besides its content.
    virtual void onReleased() {}

    void addListeners(const Ref<platform::EventDispatcher>& loader);
    void send(platform::Event&& event);
    void reportProgress(double loaded, double total);
    void complete(Content content);
    /// Ends the load for good, without further attempts.
    void fail(std::string reason, std::string_view type = platform::ErrorEvent::IO_ERROR);

private:
    friend class AssetManager;

    /// Puts the folder before a relative URL, the first time only.
    void composeUrl(std::string_view folder);
    void endAttempt(Status status);
    void holdReference();
    void release();
    void flushBatch();

    void onLoaderOpen();
    void onLoaderProgress(platform::ProgressEvent& event);
    void onLoaderComplete();
    void onLoaderIoError(platform::ErrorEvent& event);
    void onLoaderSecurityError(platform::ErrorEvent& event);

    Type _type;
    Status _status = STATUS_STOPPED;
    std::string _id;
    std::string _url;
    std::string _composedUrl;
    bool _isComposed = false;
    Content _content;
    WeakRef<platform::EventDispatcher> _listenedLoader;
    platform::Timeout _failureToStart;
    Ref<Asset> _cloneSourceAsset;
    unsigned _referenceCount = 0;
    bool _holdsReference = false;
    unsigned _retries = RETRIES;
    /// Why the attempts so far have failed, each reason once.
    std::vector<std::string> _failures;
    double _bytesLoaded = 0;
    double _bytesTotal = 0;
    platform::Milliseconds _loadTimeStart{};
    platform::Milliseconds _loadTimeActualStart{};
    platform::Milliseconds _loadTimeFinish{};
    std::vector<std::unique_ptr<platform::Event>> _batchedEvents;
};

} // namespace zorbel::assets
