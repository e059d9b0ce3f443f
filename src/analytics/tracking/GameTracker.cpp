/*
 * Sends each report to the native tracker under the game's own account and, when the caller allows
 * it and the account names a shared property, once more under that one. The answer, level-end and
 * reward reports all become custom events through one helper. Each path first asks for a ready
 * account, which needs the tracker, the account and the category to have been set, in whatever
 * order. Events that bring their own category can also reach the app monitor.
 */
#include "analytics/tracking/GameTracker.h"

#include "analytics/monitor/AppMonitor.h"
#include "analytics/tracking/TrackingConsts.h"
#include "foundation/logging/Logger.h"

#include <algorithm>

namespace zorbel::analytics {

using namespace TrackingConsts;

GameTracker::GameTracker(platform::SingletonKey<GameTracker> /*key*/)
    : _logger(foundation::LogFactory::getLogger("GameTracker")) {}

GameTracker& GameTracker::getInstance() {
    return platform::instance<GameTracker>();
}

// The empty string is not among the known categories, so a category once set can be changed but
// not cleared.
void GameTracker::setCategory(std::string_view category) {
    if (std::ranges::count(KNOWN_CATEGORIES, category) == 0) {
        _logger->error("Unknown category!");
        return;
    }
    _category = category;
}

// The monitor is initialised before the flag goes up, since the flag lets
// `trackCustomEventWithCategory` pass events to it.
void GameTracker::initAppMonitor() {
    AppMonitor::getInstance().init();
    _feedsAppMonitor = true;
}

void GameTracker::startTrackLevel(std::string_view screenName, bool global) {
    _logger->debug("Start track level [{}]", screenName);
    if (const auto* const ready = readyAccount()) {
        const auto [account, appName, appId, globalAccount] = *ready;
        _nativeTracker->trackLevel(account, appName, appId, screenName);
        if (global && globalAccount) {
            // In the shared property the app name tells the screens of several apps apart: app
            // "zoo" and screen "menu" give "zoo_menu".
            _nativeTracker->trackLevel(*globalAccount, appName, appId, fmt::format("{}_{}", appName, screenName));
        }
    }
}

void GameTracker::trackChoice(bool right, int level, bool global) {
    trackLevelEvent(ACTION_CHOICE, right ? ACTION_CHOICE_LABEL_RIGHT : ACTION_CHOICE_LABEL_WRONG, level, global);
}

void GameTracker::trackLevelEnd(bool success, int level, bool global) {
    trackLevelEvent(ACTION_LEVEL_END, success ? ACTION_LEVEL_END_LABEL_SUCCESFUL : ACTION_LEVEL_END_LABEL_UNSUCCESFUL,
                    level, global);
}

void GameTracker::trackLevelReward(int level, bool global) {
    trackLevelEvent(ACTION_REWARD, ACTION_REWARD_LABEL, level, global);
}

// The game's own report carries the category set by `setCategory`, while the shared copy uses the
// app name as its category.
void GameTracker::trackCustomEvent(std::string_view action, std::string_view label, int value, bool global) {
    if (const auto* const ready = readyAccount()) {
        const auto [account, appName, appId, globalAccount] = *ready;
        _nativeTracker->trackEvent(account, appName, appId, _category, action, label, value);
        if (global && globalAccount) {
            _nativeTracker->trackEvent(*globalAccount, appName, appId, appName, action, label, value);
        }
    }
}

// `readyAccount` still wants a category from `setCategory`, although the one passed in here is
// what gets reported.
void GameTracker::trackCustomEventWithCategory(std::string_view category, std::string_view action,
                                               std::string_view label, int value, bool global) {
    if (const auto* const ready = readyAccount()) {
        const auto [account, appName, appId, globalAccount] = *ready;
        _nativeTracker->trackEvent(account, appName, appId, category, action, label, value);
        if (global && globalAccount) {
            const auto globalCategory = fmt::format("{}_{}", appName, category);
            _nativeTracker->trackEvent(*globalAccount, appName, appId, globalCategory, action, label, value);
        }
        // The monitor hears the plain category, whatever `global` says, but only when the account
        // is ready.
        if (_feedsAppMonitor) {
            AppMonitor::getInstance().trackEvent(appName, category, action, label, value);
        }
    }
}

// Only the first missing piece is logged. The pointer leads into `_account`, so it must not be
// kept past a `setAccount`; the callers copy the fields at once.
const GAAccount* GameTracker::readyAccount() const {
    if (!_nativeTracker) {
        _logger->error("Native tracker not initialized!");
    } else if (!_account) {
        _logger->error("Google account not initialized!");
    } else if (_category.empty()) {
        _logger->error("Category has not been set!");
    } else {
        return &*_account;
    }
    return nullptr;
}

// The level goes into both the action and the value: `trackChoice(true, 3)` sends action
// "choice_level3", label "right" and value 3.
void GameTracker::trackLevelEvent(std::string_view stem, std::string_view label, int level, bool global) {
    trackCustomEvent(fmt::format("{}_level{}", stem, level), label, level, global);
}

} // namespace zorbel::analytics
