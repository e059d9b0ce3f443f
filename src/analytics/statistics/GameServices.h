// Scores and achievements, through the device's game-services extension.
#pragma once

#include "platform/device/Extension.h"

namespace zorbel::analytics {

/// The extension takes the calls "init", "signIn", "loadAchievements", "loadLeaderboard", "reportScore" and
/// "reportAchievement". It answers each but the first with a status event whose code is "signIn", "achievements",
/// "leaderboard" or "report", followed by ".success" or ".error". What was loaded comes as JSON in the level; the
/// achievements are an array of objects with an "id".
class GameServices final : public virtual platform::Object {
public:
    static constexpr std::string_view EXTENSION_ID = "gameServices";

    /// The awards are achievement ids, by level id.
    GameServices(std::vector<std::string> awards, std::function<void()> onAchievements);

    void signIn();
    /// These two do nothing until the player is signed in.
    void refresh();
    void reportLevel(int levelId, std::int64_t seconds, bool success);

    [[nodiscard]] const platform::Value& achievements() const { return _achievements; }
    [[nodiscard]] const platform::Value& leaderboard() const { return _leaderboard; }
    [[nodiscard]] bool hasAchievement(std::string_view id) const;

private:
    void onStatus(platform::StatusEvent& event);

    std::vector<std::string> _awards;
    std::function<void()> _onAchievements;
    Ref<platform::ExtensionContext> _context;
    bool _signedIn = false;
    platform::Value _achievements;
    platform::Value _leaderboard;
};

} // namespace zorbel::analytics
