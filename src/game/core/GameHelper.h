// How far the child has come in the current language, and what the child is told because of it.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"

#include <map>

namespace zorbel::game {

/// Level 0 is the map. Standalone, every visit and win is written to the store at once; a host is only told of them.
class GameHelper final : public virtual foundation::IDestroy {
public:
    static constexpr std::string_view STORE = "TLZorbel";
    static constexpr std::string_view RO_LANG = "ro";
    static constexpr int RO_LANG_LEVEL_COUNT = 6;
    static constexpr int DEFAULT_LEVEL_COUNT = 3;
    static constexpr std::array LEVEL_SUCCESS_ERROR_PERCENTS{100, 20, 20, 35, 35, 35, 35};

    static GameHelper& getInstance();

    /// The object on which requests to the host are dispatched.
    void setEventDispatcher(const Ref<platform::EventDispatcher>& target) { _eventTarget = target; }
    void setIsStandalone(bool standalone) { _isStandalone = standalone; }
    [[nodiscard]] bool getIsStandalone() const { return _isStandalone; }
    void destroy() override {}

    /// Opens the store, and gives it the record of a child who has not played when it has none.
    static void initSO();
    /// Takes the language's progress from the store. What is missing there reads as zeros.
    void loadProgress(std::string_view language);
    /// `levels` holds the won flags from level 1 on, `sessions` the visit counts from the map on.
    void setInitialData(std::string_view language, const platform::Value& levels, const platform::Value& sessions);

    /// Enters a screen. The one that is left is no longer just won.
    void setLevel(int level);
    [[nodiscard]] int getCurrentLevel() const { return _currentLevel; }
    void increaseLevelSessionCount(std::string_view language, int level);
    /// Sets the current level's.
    void setLevelSessionCount(std::string_view language, int count) { setVisits(language, _currentLevel, count); }
    [[nodiscard]] int getLevelSessionCount(int level = -1) const { return progressOf(level).visits; }
    /// The visits of all screens, less those that the map had when the progress was loaded.
    [[nodiscard]] int getDiffSessCnt() const;

    void setLevelSuccess(std::string_view language, bool won, int level);
    [[nodiscard]] bool getLevelSucces(int level) const { return progressOf(level).won; }
    /// Whether the level was won for the first time in the visit that is ending.
    [[nodiscard]] bool getLevelFinishedNow(int level) const { return progressOf(level).justWon; }
    [[nodiscard]] bool getCurrentLevelSucces() const { return getLevelSucces(_currentLevel); }
    void setCurrentLevelSucces(bool won);
    /// 0 or 1: visited and won; 2 or 3: the level before it is won; the even one when that level is current. Else 4.
    [[nodiscard]] int getLevelState(int level) const;
    /// A percentage below the level's threshold wins it, in memory only.
    void setLevelErrorsPercent(int level, int percent);
    [[nodiscard]] int getLevelErrorsPercent(int level) const { return progressOf(level).errorsPercent; }

    // The voices, as ids.
    /// For a level, the tutorial until its second visit has been counted.
    [[nodiscard]] std::string_view getIntroForLevel(int level, std::string_view language = RO_LANG);
    [[nodiscard]] std::string_view getIntroForLevelingScreen() const;
    [[nodiscard]] std::string_view getComeback(std::string_view language) const;
    [[nodiscard]] std::string_view getOutro(int level) const;
    [[nodiscard]] std::string_view getIdle(int level);
    [[nodiscard]] static std::string_view getRunIntroOutro(bool intro);
    [[nodiscard]] static std::string_view getFeedBack(bool wrong);

    [[nodiscard]] bool getIntroHeard(int level) const { return progressOf(level).introHeard; }
    void setIntroHeardTrue() { _levels[_currentLevel].introHeard = true; }
    void increaseCurrentLevelSpan() { ++_levelSpan; }
    [[nodiscard]] int getCurrentLevelSpan() const { return _levelSpan; }
    void resetHintLevel() { _hintStage = 0; }
    [[nodiscard]] int getHintLevel() const { return _hintStage; }
    void resetRunError() { _runErrors = 0; }
    void logRunError() { ++_runErrors; }
    [[nodiscard]] int getRunError() const { return _runErrors; }
    void addRun() { ++_runs; }
    [[nodiscard]] int getRuns() const { return _runs; }
    void addSuccessfulRun() { ++_successfulRuns; }
    [[nodiscard]] int getSuccessfulRuns() const { return _successfulRuns; }

private:
    friend struct platform::Factory;
    explicit GameHelper(platform::SingletonKey<GameHelper> /*key*/) {}

    struct Progress {
        int visits = 0;
        int errorsPercent = 0;
        bool won = false;
        bool justWon = false;
        bool introHeard = false;
    };

    [[nodiscard]] Progress progressOf(int level) const;
    [[nodiscard]] int levelsWon(int lastLevel = RO_LANG_LEVEL_COUNT) const;
    [[nodiscard]] int visitsUpTo(int lastLevel) const;
    void markWon(int level);
    void setVisits(std::string_view language, int level, int count);
    void store(std::string_view language, std::string_view list, int index, int value) const;
    void tellHost(std::string_view action, platform::Value request) const;
    void tellHostOfSuccess() const;

    bool _isStandalone = false;
    WeakRef<platform::EventDispatcher> _eventTarget;
    int _currentLevel = -1;
    std::map<int, Progress> _levels;
    int _baseline = 0;
    int _hintStage = 0;
    int _levelSpan = 0;
    int _runErrors = 0;
    int _runs = 0;
    int _successfulRuns = 0;
};

} // namespace zorbel::game
