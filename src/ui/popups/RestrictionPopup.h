// Asks the app-monitoring server whether this app may be used here, and shows the answer over the whole screen.
#pragma once

#include "platform/core/Runtime.h"

#include <optional>
#include <vector>

namespace zorbel::platform {
class DeviceId;
class DisplayObject;
class Stage;
class URLLoader;
} // namespace zorbel::platform

namespace zorbel::ui {

/// A refusal shows the server's message until it is tapped. While the server cannot be reached, an overlay takes every
/// touch and the request is repeated. Without a server in the settings nothing is sent and nothing shows.
class RestrictionPopup final : public virtual platform::Object {
public:
    static constexpr std::string_view REQUEST_PATH = "/request-app-permissions/";
    static constexpr std::string_view ALLOWED = "Allowed";
    static constexpr std::string_view NOT_ALLOWED = "Not allowed";
    static constexpr std::chrono::seconds NETWORK_CHECK_RATE{20};
    /// A request that has not ended by then counts as failed, however steadily its reply trickles in: a few bytes take
    /// well under a second. So at most three or four are in flight while the repeat runs.
    static constexpr std::chrono::seconds REQUEST_TIME_LIMIT{60};

    static RestrictionPopup& getInstance() { return platform::instance<RestrictionPopup>(); }

    /// Sends the first request. The overlays go on the container's stage.
    void init(const platform::DisplayObject& container);
    /// Asks about a level. The callback runs at every reply that allows the use.
    void checkSchedule(std::function<void()> callback, std::string_view levelId);

private:
    friend struct platform::Factory;
    class Overlay;

    explicit RestrictionPopup(platform::SingletonKey<RestrictionPopup> /*key*/) {}

    void sendRequest();
    void onRequestComplete(platform::Event& event);
    void onRequestFailed(platform::Event& event);
    void hideNoNetworkOverlay();
    void keepOnTop();
    void showNotAllowedOverlay(std::string_view message);
    void hideNotAllowedOverlay();

    WeakRef<platform::Stage> _stage;
    Ref<platform::DeviceId> _deviceId;
    /// The requests in flight, oldest first. Each is kept until it ends, since a slow server may well answer an older
    /// one after a repeat has gone out.
    std::vector<Ref<platform::URLLoader>> _requests;
    platform::Timeout _timer;
    Ref<Overlay> _noNetworkOverlay;
    Ref<Overlay> _notAllowedOverlay;
    std::function<void()> _onRequestCompleteCallback;
    std::string _currentLevelId;
};

} // namespace zorbel::ui
