// The kids platform's catalogue: packages, their games and the games' indicators.
#pragma once

#include "platform/core/Numbers.h"
#include "records/Record.h"

namespace zorbel::records {

struct GameIndicatorsFields : PlainFields {
    int gameIndicatorID = 0;
    int gameID = 0;
    int indicatorID = 0;
    Text indicatorName;
    int level = 0;

    void read(const RecordData& data);
    void release() { indicatorName.reset(); }
};

/// One indicator of a game at one level.
class GameIndicatorsModel final : public PlainRecord<GameIndicatorsModel, GameIndicatorsFields> {
public:
    using PlainRecord::PlainRecord;

    [[nodiscard]] int getGameIndicatorID() const { return _fields.gameIndicatorID; }
    [[nodiscard]] int getGameID() const { return _fields.gameID; }
    [[nodiscard]] int getIndicatorID() const { return _fields.indicatorID; }
    [[nodiscard]] const Text& getIndicatorName() const { return _fields.indicatorName; }
    [[nodiscard]] int getLevel() const { return _fields.level; }
};

struct GamesSkin : PlainFields {
    int gameID = 0;
    int licenseID = 0;
    Text name;
    bool active = false;
    bool isWorld = false;
    bool leveled = false;
    Text gameURL;
    Text iconURL;
    int storyBitID = 0;
};

struct GamesFields : GamesSkin {
    RecordList<GameIndicatorsModel> indicators;

    void read(const RecordData& data);
    void release();
};

/// One game.
class GamesModel final : public PlainRecord<GamesModel, GamesFields> {
public:
    using PlainRecord::PlainRecord;

    /// A clone without the indicators.
    [[nodiscard]] Ref<GamesModel> skinClone() const { return cloneOnly<GamesSkin>(); }

    [[nodiscard]] int getGameID() const { return _fields.gameID; }
    [[nodiscard]] int getLicenseID() const { return _fields.licenseID; }
    [[nodiscard]] const Text& getName() const { return _fields.name; }
    [[nodiscard]] bool getActive() const { return _fields.active; }
    [[nodiscard]] bool getIsWorld() const { return _fields.isWorld; }
    [[nodiscard]] bool getLeveled() const { return _fields.leveled; }
    [[nodiscard]] const Text& getGameURL() const { return _fields.gameURL; }
    [[nodiscard]] const Text& getIconURL() const { return _fields.iconURL; }
    [[nodiscard]] int getStoryBitID() const { return _fields.storyBitID; }
    /// A text that is not wholly a number gives 0.
    void setStoryBitID(std::string_view text) { _fields.storyBitID = platform::toInt(text); }
    [[nodiscard]] std::vector<Ref<GameIndicatorsModel>> getIndicators() const { return _fields.indicators.copies(); }
};

struct LicenseFields : PlainFields {
    int licenseID = 0;
    Text name;
    bool active = false;
    Text accessAreaURL;
    RecordList<GamesModel> games;

    void read(const RecordData& data);
    void release();
};

/// A package of games.
class LicenseModel final : public PlainRecord<LicenseModel, LicenseFields> {
public:
    using PlainRecord::PlainRecord;

    [[nodiscard]] int getLicenseID() const { return _fields.licenseID; }
    [[nodiscard]] const Text& getName() const { return _fields.name; }
    [[nodiscard]] bool getActive() const { return _fields.active; }
    [[nodiscard]] const Text& getAccessAreaURL() const { return _fields.accessAreaURL; }

    [[nodiscard]] std::vector<Ref<GamesModel>> getGames() const { return _fields.games.copies(); }
    [[nodiscard]] std::vector<Ref<GamesModel>> getBasicGames() const {
        return _fields.games.copies(&GamesModel::skinClone);
    }
    /// Null when no game has that id.
    [[nodiscard]] Ref<GamesModel> getGame(int gameID) const {
        return _fields.games.findCopy(&GamesModel::getGameID, gameID);
    }
};

} // namespace zorbel::records
