/*
 * Keeps the visits and wins of each screen in memory and derives from them the level states and
 * the voices to play. Progress comes in through `setInitialData`, directly or by way of
 * `loadProgress`; visits and recorded wins change the memory first and then, when standalone, the
 * store. The store keeps separate lists for each language, but memory holds one language at a
 * time, so a change of language needs a new load.
 */
#include "game/core/GameHelper.h"

#include "engine/host/GameEvent.h"
#include "foundation/helpers/MathHelpers.h"
#include "foundation/logging/Logger.h"
#include "game/core/SoundIDs.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/storage/LocalStore.h"

#include <algorithm>
#include <span>

namespace zorbel::game {

using namespace platform;
using namespace SoundIDs;
using engine::GameEvent;

namespace {

constexpr std::string_view RECORDS = "lang";
constexpr std::string_view LEVELS = "levels";
constexpr std::string_view SESSIONS = "sessions";
/// Far beyond any real count, and low enough for the sums not to overflow on a damaged store.
constexpr int MOST_VISITS = 100'000'000;

int levelCount(std::string_view language) {
    return language == GameHelper::RO_LANG ? GameHelper::RO_LANG_LEVEL_COUNT : GameHelper::DEFAULT_LEVEL_COUNT;
}

void flush(LocalStore& store) {
    if (!store.flush()) {
        foundation::LogFactory::getLogger("GameHelper")->error("The progress could not be saved");
    }
}

/// The entries at the two ends come half as often as those between them.
Id drawFrom(std::span<const Id> pool) {
    // With three entries the draw lies between 0 and 2: below 0.5 gives the first, from 0.5 to 1.5
    // the second, the rest the third, so the odds are 1:2:1. The pool must not be empty, as its
    // unsigned size less one would wrap around.
    return pool[toInt(roundHalfUp(foundation::MathHelpers::random(0, static_cast<double>(pool.size() - 1))))];
}

} // namespace

GameHelper& GameHelper::getInstance() {
    return instance<GameHelper>();
}

void GameHelper::initSO() {
    auto& store = LocalStore::getLocal(STORE);
    // Only a store without any record is filled, so existing progress is never overwritten here.
    if (Value& records = store.data()[RECORDS]; records.isNull()) {
        for (const auto* language : {"ro", "en", "de", "bg", "es", "hu"}) {
            records[language][LEVELS] = Array(levelCount(language), 0);
            // One entry more than the wins, because index 0 is the map: "ro" gets 6 wins and 7
            // visit counts, the others 3 and 4.
            records[language][SESSIONS] = Array(levelCount(language) + 1, 0);
        }
        flush(store);
    }
}

void GameHelper::loadProgress(std::string_view language) {
    const Value& record = LocalStore::getLocal(STORE).data().get(RECORDS).get(language);
    setInitialData(language, record.get(LEVELS), record.get(SESSIONS));
}

void GameHelper::setInitialData(std::string_view language, const Value& levels, const Value& sessions) {
    // Runs to level 6 for every language, so that going from "ro" to a shorter one clears levels 4
    // to 6.
    for (int level = 0; level <= RO_LANG_LEVEL_COUNT; ++level) {
        const bool exists = level <= levelCount(language);
        Progress& progress = _levels[level];
        progress.won = exists && level > 0 && levels.at(level - 1).toInt() != 0;
        progress.visits = exists ? std::clamp(sessions.at(level).toInt(), 0, MOST_VISITS) : 0;
        // A loaded visit means the intro was heard. Without one, a level keeps a mark set earlier
        // in this run, but the map loses it.
        progress.introHeard = progress.visits > 0 || (level > 0 && progress.introHeard);
    }
    _baseline = _levels[0].visits;
}

void GameHelper::setLevel(int level) {
    // `getComeback` reads both this flag and the level being left, so it has to be asked before
    // the map is entered. On the first call the key is -1, which adds a blank entry that the sums
    // and win counts pass over.
    _levels[_currentLevel].justWon = false;
    _currentLevel = level;
    _levelSpan = _hintStage = 0;
    tellHost(GameEvent::START_TRACK_VISITED_LEVEL, level);
}

void GameHelper::increaseLevelSessionCount(std::string_view language, int level) {
    setVisits(language, level, getLevelSessionCount(level) + 1);
}

int GameHelper::getDiffSessCnt() const {
    // With 4 map visits loaded and levels at 2 and 1, the sum is 7 and the result 3: loaded level
    // visits count as well as new ones.
    return visitsUpTo(RO_LANG_LEVEL_COUNT) - _baseline;
}

void GameHelper::setLevelSuccess(std::string_view language, bool won, int level) {
    if (!won) {
        // A loss changes memory only; neither the store nor the host hears of it.
        _levels[level].won = _levels[level].justWon = false;
        return;
    }
    markWon(level);
    tellHostOfSuccess();
    tellHost(GameEvent::SET_CURRENT_SESSION, level);
    // The wins list has no entry for the map, so level 1 is index 0. Level 0 would give -1, which
    // `store` ignores.
    store(language, LEVELS, level - 1, 1);
}

void GameHelper::setCurrentLevelSucces(bool won) {
    _levels[_currentLevel].won = won;
    tellHostOfSuccess();
}

int GameHelper::getLevelState(int level) const {
    // With only level 1 won, and visited, while it is current, levels 1, 2 and 3 give 0, 2 and 4.
    // Once level 2 is current they give 1, 3 and 4.
    if (getLevelSessionCount(level) > 0 && getLevelSucces(level)) {
        return level == _currentLevel ? 0 : 1;
    }
    if (getLevelSucces(level - 1)) {
        return level - 1 == _currentLevel ? 2 : 3;
    }
    return 4;
}

void GameHelper::setLevelErrorsPercent(int level, int percent) {
    _levels[level].errorsPercent = percent;
    // The range test comes first because `.at` throws outside the table. At level 3 the threshold
    // is 35, so 34 wins and 35 does not.
    if (level >= 0 && level <= RO_LANG_LEVEL_COUNT && percent < LEVEL_SUCCESS_ERROR_PERCENTS.at(level)) {
        markWon(level);
    }
}

std::string_view GameHelper::getIntroForLevel(int level, std::string_view language) {
    if (level == 0) {
        return getDiffSessCnt() != 0 ? getComeback(language) : getIntroForLevelingScreen();
    }
    if (getLevelSessionCount(level) > 1) {
        return LEVEL_INTRO.front();
    }
    setIntroHeardTrue();
    return LEVEL_TUTORIAL;
}

std::string_view GameHelper::getIntroForLevelingScreen() const {
    // Indexed by the number of levels won, 0 to 6. Another level needs another entry, or `.at`
    // throws.
    static constexpr std::array GREETINGS{LEVEL_0_INTRO_ALL_OFF,    LEVEL_0_INTRO_LEVEL_1_ON, LEVEL_0_INTRO_LEVEL_2_ON,
                                          LEVEL_0_INTRO_LEVEL_3_ON, LEVEL_0_INTRO_LEVEL_4_ON, LEVEL_0_INTRO_LEVEL_5_ON,
                                          LEVEL_0_INTRO_ALL_ON};
    return visitsUpTo(DEFAULT_LEVEL_COUNT) == 0 ? LEVEL_0_TUTORIAL : GREETINGS.at(levelsWon());
}

std::string_view GameHelper::getComeback(std::string_view language) const {
    static constexpr std::array WON_NOW{LEVEL_0_COMEBACK_WON_NOW_1, LEVEL_0_COMEBACK_WON_NOW_2,
                                        LEVEL_0_COMEBACK_WON_NOW_3};
    const int won = levelsWon(levelCount(language));
    // The number of wins serves as the number of the latest won level, which fits levels won in
    // order. Beyond three wins there is no such voice, and the switch below decides.
    if (won >= 1 && won <= std::ssize(WON_NOW) && getLevelFinishedNow(won)) {
        return WON_NOW.at(won - 1);
    }
    // With one win, coming from level 2 means a failed try at it, while coming from a replay of
    // level 1 does not.
    const bool hasTriedTheNext = _currentLevel == won + 1;
    switch (won) {
    case 0: return LEVEL_0_COMEBACK_FAILED_1;
    case 1: return hasTriedTheNext ? LEVEL_0_COMEBACK_FAILED_2 : LEVEL_0_COMEBACK_WON_BEFORE_1;
    case 2: return hasTriedTheNext ? LEVEL_0_COMEBACK_FAILED_3 : drawFrom(LEVEL_0_COMEBACK_WON_BEFORE_2);
    case 3: return language == RO_LANG ? LEVEL_0_COMEBACK_WON_BEFORE_3 : LEVEL_0_INTRO_ALL_ON;
    case 4: return LEVEL_0_COMEBACK_WON_BEFORE_4;
    case 5: return LEVEL_0_COMEBACK_WON_BEFORE_5;
    default: return LEVEL_0_COMEBACK_WON_BEFORE_6;
    }
}

std::string_view GameHelper::getOutro(int level) const {
    if (!getLevelSucces(level)) {
        return LEVEL_OUTRO_FAIL.front();
    }
    return getLevelFinishedNow(level) ? LEVEL_OUTRO_WON_NOW : LEVEL_OUTRO_WON_BEFORE.front();
}

std::string_view GameHelper::getIdle(int level) {
    static constexpr std::array REMARKS{LEVEL_0_IDLE_1, LEVEL_0_IDLE_2, LEVEL_0_IDLE_3,  LEVEL_0_IDLE_4,
                                        LEVEL_0_IDLE_5, LEVEL_0_IDLE_6, LEVEL_0_IDLE_ALL};
    static constexpr std::array HINTS{LEVEL_IDLE_STAGE_0, LEVEL_IDLE_STAGE_1, LEVEL_IDLE_STAGE_2};
    if (level == 0) {
        return REMARKS.at(levelsWon()).front();
    }
    // Successive calls use stages 0, 1, 2 and then 2 again, until `setLevel` or `resetHintLevel`
    // starts over.
    return drawFrom(HINTS.at(std::min<std::size_t>(_hintStage++, HINTS.size() - 1)));
}

std::string_view GameHelper::getRunIntroOutro(bool intro) {
    return drawFrom(intro ? LEVEL_RUN : LEVEL_OUTRO);
}

std::string_view GameHelper::getFeedBack(bool wrong) {
    return drawFrom(wrong ? LEVEL_CHOICE_BAD : LEVEL_CHOICE_GOOD);
}

GameHelper::Progress GameHelper::progressOf(int level) const {
    // `find` lets a query for an unknown level, such as -1, give a blank record without adding one
    // to the map.
    const auto found = _levels.find(level);
    return found == _levels.end() ? Progress() : found->second;
}

int GameHelper::levelsWon(int lastLevel) const {
    int won = 0;
    for (int level = 1; level <= lastLevel; ++level) {
        won += getLevelSucces(level) ? 1 : 0;
    }
    return won;
}

int GameHelper::visitsUpTo(int lastLevel) const {
    int visits = 0;
    for (int level = 0; level <= lastLevel; ++level) {
        visits += getLevelSessionCount(level);
    }
    return visits;
}

void GameHelper::markWon(int level) {
    // A level that is already won keeps its flags, so a repeated win never counts as a first one.
    if (Progress& progress = _levels[level]; !progress.won) {
        progress.won = progress.justWon = true;
    }
}

void GameHelper::setVisits(std::string_view language, int level, int count) {
    _levels[level].visits = count;
    store(language, SESSIONS, level, count);
}

void GameHelper::store(std::string_view language, std::string_view list, int index, int value) const {
    if (!_isStandalone || index < 0) {
        return;
    }
    auto& store = LocalStore::getLocal(STORE);
    Value& stored = store.data()[RECORDS][language][list];
    Array entries = stored.elements();
    // Grows a short or missing list and never cuts one: writing index 4 into two entries makes
    // five, with zeros at 2 and 3.
    entries.resize(std::max<std::size_t>(entries.size(), index + 1U), 0);
    entries[index] = value;
    stored = std::move(entries);
    flush(store);
}

void GameHelper::tellHost(std::string_view action, Value request) const {
    // Without a living dispatcher the request is dropped silently.
    if (const auto target = _eventTarget.lock()) {
        engine::askHost(*target, action, std::move(request));
    }
}

void GameHelper::tellHostOfSuccess() const {
    tellHost(GameEvent::SET_LEVEL_SUCCESS, Dictionary{{"level", _currentLevel}, {"complete", 1}});
}

} // namespace zorbel::game
