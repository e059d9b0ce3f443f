#include "analytics/statistics/GameServices.h"

#include "analytics/Attempt.h"
#include "analytics/statistics/GameDataHelper.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Json.h"

#include <algorithm>

namespace zorbel::analytics {

using namespace platform;

namespace {

constexpr double AWARD_PROGRESS = 12.23;

constexpr std::pair<std::string_view, std::string_view> LINE_BY_CODE[] = {
    {"signIn.success", "Auth success"},
    {"signIn.error", "Auth error"},
    {"report.success", "Report success"},
    {"report.error", "Report error"},
    {"leaderboard.success", "Leaderboard success"},
    {"leaderboard.error", "Leaderboard error"},
    {"achievements.success", "Achievements success"},
    {"achievements.error", "Achievements error"}};

void logStep(std::string_view line) {
    foundation::LogFactory::getLogger("GameServices")->error(line);
}

} // namespace

GameServices::GameServices(std::vector<std::string> awards, std::function<void()> onAchievements)
    : _awards(std::move(awards)), _onAchievements(std::move(onAchievements)) {}

void GameServices::signIn() {
    logStep("INIT");
    _context = ExtensionContext::createExtensionContext(EXTENSION_ID);
    if (_context) {
        logStep("IS SUPORTED");
        _context->addEventListener(StatusEvent::STATUS, this, &GameServices::onStatus);
        _context->call("init");
        _context->call("signIn");
    }
}

void GameServices::refresh() {
    if (_signedIn) {
        _context->call("loadAchievements");
        _context->call("loadLeaderboard", {GameDataHelper::LEADERBOARD});
    }
}

void GameServices::reportLevel(int levelId, std::int64_t seconds, bool success) {
    if (!_signedIn) {
        return;
    }
    _context->call("reportScore", {GameDataHelper::LEADERBOARD, seconds});
    if (const auto index = static_cast<std::size_t>(levelId);
        success && index < _awards.size() && !_awards[index].empty()) {
        _context->call("reportAchievement", {_awards[index], AWARD_PROGRESS});
    }
}

bool GameServices::hasAchievement(std::string_view id) const {
    return std::ranges::any_of(_achievements.elements(), [&](const Value& entry) { return entry.get("id") == id; });
}

void GameServices::onStatus(StatusEvent& event) {
    for (const auto& [code, line] : LINE_BY_CODE) {
        if (code == event.code()) {
            logStep(line);
        }
    }
    if (event.code().starts_with("signIn.")) {
        _signedIn = event.code() == "signIn.success";
        refresh();
    } else if (event.code() == "leaderboard.success") {
        attempt([&] { _leaderboard = parseJson(event.level()); });
    } else if (event.code() == "achievements.success" && attempt([&] { _achievements = parseJson(event.level()); })) {
        _onAchievements();
    }
}

} // namespace zorbel::analytics
