#include "analytics/statistics/GameDataHelper.h"

#include "analytics/Attempt.h"
#include "analytics/statistics/Creations.h"
#include "analytics/statistics/GUID.h"
#include "analytics/statistics/GameServices.h"
#include "analytics/statistics/StatisticsService.h"
#include "platform/core/Json.h"
#include "platform/display/Bitmap.h"
#include "platform/mvc/Facade.h"

#include <algorithm>
#include <fmt/core.h>

namespace zorbel::analytics {

using namespace platform;

namespace {

using Helper = GameDataHelper;

constexpr std::string_view FAILURE = "Error: ";

File statisticsFile() {
    return Creations::folder().resolvePath("stats.obj");
}

Value emptyGame() {
    Value game;
    game[Helper::GLOBAL_TAG] = Dictionary();
    game[Helper::SESSIONS_TAG] = Array();
    return game;
}

bool isGame(const Value& game) {
    const auto* const totals = game.get(Helper::GLOBAL_TAG).getIf<Dictionary>();
    const auto isLevel = [](const Dictionary::Entry& level) {
        return std::ranges::all_of(std::array{Helper::TIME_TAG, Helper::SUCCESSFULL_TAG, Helper::FAILS_TAG},
                                   [&](std::string_view tag) { return level.second.get(tag).is<double>(); });
    };
    return totals && std::ranges::all_of(*totals, isLevel) && game.get(Helper::SESSIONS_TAG).is<Array>();
}

/// The statistics that the file holds, or none when what it holds is not understood. A file that the file system keeps
/// from the app throws, for it is left as it is.
std::optional<Value> storedStatistics(const File& file) {
    try {
        auto data = parseJson(file.readText(limits::STATISTICS_FILE));
        if (data.get(Helper::UDID).is<std::string>()) {
            return data;
        }
        trace(fmt::format("{} holds no statistics, and is set aside for new ones", file.nativePath()));
    } catch (const Error& error) {
        if (keptFromReading(error)) {
            throw IOError(fmt::format("{} is left as it is, and no statistics are kept in this run: {}",
                                      file.nativePath(), error.what()));
        }
        trace(fmt::format("{} is damaged, and is set aside for new statistics: {}", file.nativePath(), error.what()));
    }
    return std::nullopt;
}

std::string unpaddedNow() {
    const auto now = Date::now().local();
    return fmt::format("{}-{}-{} {}:{}:{}", now.year, now.month, now.day, now.hours, now.minutes, now.seconds);
}

void checkLevelId(int levelId) {
    if (levelId < 0) {
        throw Error("Level id must be positive!");
    }
}

void announceReady() {
    if (const auto facade = Facade::current()) {
        facade->sendNotification(Helper::NOTIF_READY);
    }
}

} // namespace

GameDataHelper& GameDataHelper::getInstance() {
    return instance<GameDataHelper>();
}

void GameDataHelper::init(std::string_view gameID, std::vector<std::string> awards, bool ios, bool android) {
    _gameID = gameID;
    _android = android;
    _ios = ios;
    _globalData = {};
    _creations = android ? create<Creations>(_gameID) : nullptr;
    _gameServices = !android && ios ? create<GameServices>(std::move(awards), announceReady) : nullptr;
    if (_android) {
        openStatistics();
    } else if (_gameServices) {
        _gameServices->signIn();
    }
}

void GameDataHelper::refresh() {
    if (_android) {
        openStatistics();
    } else if (_gameServices) {
        _gameServices->refresh();
    }
}

void GameDataHelper::startTrackLevel(int levelId) {
    if (_android || _ios) {
        checkLevelId(levelId);
        _trakingTimers[levelId] = now();
        _currentTrakingLevel = levelId;
    }
}

void GameDataHelper::endTrackLevel(int levelId, bool success) {
    if (!_android && !_ios) {
        return;
    }
    checkLevelId(levelId);
    if (_gameServices) {
        _gameServices->reportLevel(levelId, secondsPlayed(levelId), success);
    } else if (_globalData.isNull()) {
        trace("Please init the helper first");
    } else {
        attempt([&] { recordSession(levelId, success); }, FAILURE);
    }
}

void GameDataHelper::sleep() {
    _sleepTime = _sleepTime.value_or(now());
}

void GameDataHelper::wakeup() {
    const auto sleepTime = std::exchange(_sleepTime, std::nullopt);
    const auto timed = _trakingTimers.find(_currentTrakingLevel);
    if (sleepTime && _currentTrakingLevel > 0 && timed != _trakingTimers.end()) {
        timed->second += now() - std::max(*sleepTime, timed->second);
    }
}

void GameDataHelper::destroy() {
    _globalData = {};
    _trakingTimers.clear();
}

Value* GameDataHelper::getGlobalData() {
    return _globalData.isNull() ? nullptr : &_globalData;
}

Value* GameDataHelper::getGameData() {
    return _globalData.isNull() ? nullptr : &_globalData[_gameID];
}

bool GameDataHelper::getAwardWon(std::string_view gameID, std::string_view level, std::string_view award) const {
    if (_gameServices) {
        return _gameServices->hasAchievement(fmt::format("grp.pello.{}", award));
    }
    return _globalData.get(gameID).get(GLOBAL_TAG).get(level).get(SUCCESSFULL_TAG).toNumber() > 0;
}

Value GameDataHelper::getAchievements() const {
    return _gameServices ? _gameServices->achievements() : Value();
}

void GameDataHelper::saveCreation(const BitmapData& bitmap) {
    if (_creations) {
        attempt([&] { _creations->add(bitmap.pixels()); }, FAILURE);
    }
}

std::optional<Bytes> GameDataHelper::getOneCreation() {
    std::optional<Bytes> picture;
    if (_creations) {
        attempt([&] { picture = _creations->oldest(); }, FAILURE);
    }
    return picture;
}

void GameDataHelper::updateCreations() {
    if (_creations) {
        attempt([this] { _creations->dropOldest(); }, FAILURE);
    }
}

void GameDataHelper::openStatistics() {
    _globalData = {};
    attempt(
        [this] {
            readStatistics();
            announceReady();
            StatisticsService::getInstance().tryAndSyncData();
        },
        FAILURE);
}

void GameDataHelper::readStatistics() {
    const auto file = statisticsFile();
    auto data = file.exists() ? storedStatistics(file) : std::nullopt;
    const bool understood = data && (data->get(_gameID).isNull() || isGame(data->get(_gameID)));
    if (file.exists() && !understood) {
        if (data) {
            trace(fmt::format("{} holds statistics of {} that are not understood: it is set aside, and theirs begin "
                              "anew beside the device's GUID and the other games",
                              file.nativePath(), _gameID));
        }
        // A file that would be refused at every start would keep the statistics closed for good.
        file.setAside();
    }
    if (!data) {
        data = Value(Dictionary{{std::string(UDID), GUID::create()}});
    }
    if (!isGame(data->get(_gameID))) {
        (*data)[_gameID] = emptyGame();
        file.write(toJson(*data), limits::STATISTICS_FILE);
    }
    _deviceUID = data->get(UDID).toText();
    _globalData = std::move(*data);
}

void GameDataHelper::recordSession(int levelId, bool success) {
    const auto seconds = secondsPlayed(levelId);
    auto& game = _globalData[_gameID];

    auto& totals = game[GLOBAL_TAG][std::to_string(levelId)];
    const auto add = [&](std::string_view tag, std::int64_t amount) {
        totals[tag] = totals.get(tag).toNumber() + static_cast<double>(amount);
    };
    add(TIME_TAG, seconds);
    add(SUCCESSFULL_TAG, success ? 1 : 0);
    add(FAILS_TAG, success ? 0 : 1);

    Value record;
    record[DATE_TAG] = unpaddedNow();
    record[TIME_TAG] = seconds;
    record[SUCCESSFULL_TAG] = success ? 1 : 0;
    record[LEVEL_TAG] = levelId;
    auto sessions = game.get(SESSIONS_TAG).elements();
    sessions.push_back(std::move(record));
    if (sessions.size() > MAX_SESSIONS) {
        sessions.erase(sessions.begin(), sessions.end() - static_cast<std::ptrdiff_t>(MAX_SESSIONS));
    }
    game[SESSIONS_TAG] = std::move(sessions);

    statisticsFile().write(toJson(_globalData), limits::STATISTICS_FILE);
}

std::int64_t GameDataHelper::secondsPlayed(int levelId) const {
    const auto timed = _trakingTimers.find(levelId);
    return timed == _trakingTimers.end() ? 0 : (now() - timed->second) / std::chrono::seconds(1);
}

} // namespace zorbel::analytics
