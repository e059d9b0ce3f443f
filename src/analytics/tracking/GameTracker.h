// Where the game reports its screens, answers and rewards.
#pragma once

#include "platform/core/Object.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorbel::foundation {
class Logger;
}

namespace zorbel::analytics {

/// The analytics property that takes the reports.
struct GAAccount {
    std::string account;
    std::string appName;
    std::string appId;
    /// A second property, shared by several apps, that takes a copy of each report.
    std::optional<std::string> globalAccount{};
};

/// The way to an analytics service.
class INativeTracker : public virtual platform::Object {
public:
    virtual void trackLevel(std::string_view account, std::string_view appName, std::string_view appID,
                            std::string_view screenName) = 0;
    virtual void trackEvent(std::string_view account, std::string_view appName, std::string_view appID,
                            std::string_view category, std::string_view action, std::string_view label,
                            int value = 0) = 0;
};

/// A report is dropped, with an error in the log, until the native tracker, the account and the category are set.
/// `global` allows the copy for the global account.
class GameTracker {
public:
    static GameTracker& getInstance();
    GameTracker(const GameTracker&) = delete;
    GameTracker& operator=(const GameTracker&) = delete;

    void setNativeTracker(Ref<INativeTracker> tracker) { _nativeTracker = std::move(tracker); }
    void setAccount(GAAccount account) { _account = std::move(account); }
    /// Keeps the old category unless this is one of `TrackingConsts::KNOWN_CATEGORIES`.
    void setCategory(std::string_view category);
    /// Starts the `AppMonitor`, which from then on hears every event that has a category of its own.
    void initAppMonitor();

    /// A screen view.
    void startTrackLevel(std::string_view screenName, bool global = true);
    void trackChoice(bool right, int level, bool global = true);
    void trackLevelEnd(bool success, int level, bool global = true);
    void trackLevelReward(int level, bool global = true);
    void trackCustomEvent(std::string_view action, std::string_view label, int value, bool global = true);
    void trackCustomEventWithCategory(std::string_view category, std::string_view action, std::string_view label,
                                      int value, bool global = true);

    /// The service has no use for clicks or for the bounds of a session, so these report nothing.
    void trackGlobalClick(std::string_view /*screenName*/, int /*stageWidth*/, int /*stageHeight*/, int /*x*/,
                          int /*y*/, bool /*global*/ = false) {}
    void startTrack() {}
    void endTrack() {}

private:
    friend struct platform::Factory;
    explicit GameTracker(platform::SingletonKey<GameTracker> key);

    /// The account, when reports can be sent; else null, and the reason is logged.
    [[nodiscard]] const GAAccount* readyAccount() const;
    void trackLevelEvent(std::string_view stem, std::string_view label, int level, bool global);

    Ref<foundation::Logger> _logger;
    Ref<INativeTracker> _nativeTracker;
    std::optional<GAAccount> _account;
    std::string _category;
    bool _feedsAppMonitor = false;
};

} // namespace zorbel::analytics
