// The device's play statistics, and the pictures that the child has made.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Value.h"

#include <map>
#include <optional>

namespace zorbel::platform {
class BitmapData;
}

namespace zorbel::analytics {

class Creations;
class GameServices;

/// Keeps them in files in the documents folder, or reports to the device's game services instead; `init` chooses.
/// A file that cannot be read or written is traced, and never stops the game. A statistics file that is not understood
/// is set aside as "stats.obj.damaged-<n>": new statistics begin with a new device GUID, or with the old one and the
/// other games' when only this game's were not understood. One that cannot be read at all is left as it is, and the
/// statistics stay closed for the run.
class GameDataHelper final : public virtual foundation::ISleepWakeupDestroy {
public:
    /// Sent when the statistics, or the achievements, are there.
    static constexpr std::string_view NOTIF_READY = "_dataReady";
    static constexpr std::string_view LEADERBOARD = "grp.pello.pellora";

    static constexpr std::string_view UDID = "UDID";
    static constexpr std::string_view CREATIONS_TAG = "creations";
    static constexpr std::string_view GLOBAL_TAG = "gl";
    static constexpr std::string_view SESSIONS_TAG = "ss";
    static constexpr std::string_view TIME_TAG = "t";
    static constexpr std::string_view SUCCESSFULL_TAG = "s";
    static constexpr std::string_view FAILS_TAG = "f";
    static constexpr std::string_view DATE_TAG = "d";
    static constexpr std::string_view LEVEL_TAG = "l";
    /// The newest this many session records are kept, and older ones dropped: the totals keep what they added. Some
    /// 50 bytes each, and 80 at most.
    static constexpr std::size_t MAX_SESSIONS = 10000;

    static GameDataHelper& getInstance();

    /// `android` chooses the files; else `ios` chooses the game services, with an award id for each level id.
    void init(std::string_view gameID, std::vector<std::string> awards, bool ios, bool android);
    /// Reads the statistics, or the achievements and the leaderboard, again.
    void refresh();

    /// A negative level id throws.
    void startTrackLevel(int levelId);
    void endTrackLevel(int levelId, bool success);

    /// The time between these two does not count for the level that is being timed.
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    /// None until the statistics have been opened once.
    [[nodiscard]] const std::optional<std::string>& getUDID() const { return _deviceUID; }
    /// The statistics of all games, and of this one: live, and null while they are not open.
    [[nodiscard]] platform::Value* getGlobalData();
    [[nodiscard]] platform::Value* getGameData();
    [[nodiscard]] bool getAwardWon(std::string_view gameID, std::string_view level, std::string_view award) const;
    /// As the game services last delivered them, or null.
    [[nodiscard]] platform::Value getAchievements() const;

    void saveCreation(const platform::BitmapData& bitmap);
    /// The oldest picture that is still to be uploaded. Those that cannot be read are passed over.
    [[nodiscard]] std::optional<platform::Bytes> getOneCreation();
    /// Takes that picture off the list; its file stays.
    void updateCreations();

private:
    friend struct platform::Factory;
    explicit GameDataHelper(platform::SingletonKey<GameDataHelper> /*key*/) {}

    void openStatistics();
    void readStatistics();
    void recordSession(int levelId, bool success);
    [[nodiscard]] std::int64_t secondsPlayed(int levelId) const;

    bool _android = false;
    bool _ios = false;
    std::string _gameID;
    std::optional<std::string> _deviceUID;
    /// Null while the statistics are not open.
    platform::Value _globalData;
    /// Each is there in its own branch only.
    Ref<Creations> _creations;
    Ref<GameServices> _gameServices;

    std::map<int, platform::Milliseconds> _trakingTimers;
    int _currentTrakingLevel = 0;
    std::optional<platform::Milliseconds> _sleepTime;
};

} // namespace zorbel::analytics
