// One child of a parent's account, with the child's progress in each game.
#pragma once

#include "records/models/ActivityModels.h"
#include "records/models/ChildGamesModel.h"

namespace zorbel::records {

struct ChildSkin : PlainFields {
    int childID = 0;
    int parentID = 0;
    Text name;
    int iconIndex = 0;
    int months = 0;
    OptionalDate allowedFrom;
    OptionalDate allowedTo;
};

struct ChildFields : ChildSkin {
    RecordList<ChildGamesModel> games;
    RecordList<ChildIndicatorsModel> indicators;

    void read(const RecordData& data);
    void release();
};

/// It is loaded once all its games records are.
class ChildModel final : public PlainRecord<ChildModel, ChildFields>, public Loadable {
public:
    using PlainRecord::PlainRecord;

    /// A clone without the games records and the indicators.
    [[nodiscard]] Ref<ChildModel> skinClone() const { return cloneOnly<ChildSkin>(); }

    [[nodiscard]] int getChildID() const { return _fields.childID; }
    [[nodiscard]] const Text& getChildName() const { return _fields.name; }
    void setChildName(Text name) { _fields.name = std::move(name); }
    [[nodiscard]] int getIconIndex() const { return _fields.iconIndex; }
    void setIconIndex(int iconIndex) { _fields.iconIndex = iconIndex; }
    [[nodiscard]] int getChildMonths() const { return _fields.months; }
    void setChildMonths(int months) { _fields.months = months; }
    [[nodiscard]] OptionalDate getAllowedFrom() const { return _fields.allowedFrom; }
    void setAllowedFrom(OptionalDate allowedFrom) { _fields.allowedFrom = toTheSecond(allowedFrom); }
    [[nodiscard]] OptionalDate getAllowedTo() const { return _fields.allowedTo; }
    void setAllowedTo(OptionalDate allowedTo) { _fields.allowedTo = toTheSecond(allowedTo); }
    [[nodiscard]] int parentID() const { return _fields.parentID; }

    [[nodiscard]] std::vector<Ref<ChildGamesModel>> getChildGames() const { return _fields.games.copies(); }
    [[nodiscard]] std::vector<Ref<ChildIndicatorsModel>> getChildIndicators() const {
        return _fields.indicators.copies();
    }
    /// Those of all games.
    [[nodiscard]] std::vector<Ref<ChildCreationModel>> getCreations() const;
    [[nodiscard]] bool getHasChildGame(int gameID, int level = 0) const { return findGame(gameID, level) != nullptr; }
    /// The sum over every record of that game.
    [[nodiscard]] int getTimeInGame(int gameID, int level = ChildGamesModel::ANY_LEVEL) const;

    void addChildGameFromModel(const ChildGamesModel& game) { _fields.games.add(game.clone()); }
    void addChildGameFromDB(const RecordData& data) { _fields.games.add(create<ChildGamesModel>(data)); }
    /// Destroys the game's records, of every level, and its indicators.
    void removeGame(int gameID);
    void addIndicator(const RecordData& data) { _fields.indicators.add(create<ChildIndicatorsModel>(data)); }
    void removeIndicator(int indicatorID) {
        _fields.indicators.destroy(&ChildIndicatorsModel::getIndicatorID, indicatorID);
    }
    /// Gives the bytes to the first creation with that id, in whichever game.
    void setCreationBytes(int creationID, const platform::Bytes& bytes);

    // These go to the first record of that game and level. Without one they do nothing, or give null, false or 0.
    [[nodiscard]] platform::Value getGameCharacterData(int gameID, int level = 0) const {
        return ask(gameID, level, &ChildGamesModel::getCharacterData);
    }
    [[nodiscard]] bool getGameLevelSuccess(int gameID, int level = 0) const {
        return ask(gameID, level, &ChildGamesModel::getLevelSuccess);
    }
    [[nodiscard]] int getGameCurrentSession(int gameID, int level = 0) const {
        return ask(gameID, level, &ChildGamesModel::getLastSuccessfullSession);
    }
    [[nodiscard]] int getSessionCount(int gameID, int level = 0) const {
        return ask(gameID, level, &ChildGamesModel::getSessionCount);
    }
    void setGameCharacterData(int gameID, const platform::Value& data, int level = 0) {
        tell(gameID, level, &ChildGamesModel::setCharacterData, data);
    }
    void setGameLevelSuccess(int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::setLevelSuccess, true);
    }
    void setGameCurrentSession(int gameID, int session, int level = 0) {
        tell(gameID, level, &ChildGamesModel::setLastSuccessfullSession, session);
    }
    void trackVisitedLevel(int gameID, int count, int level = 0) {
        tell(gameID, level, &ChildGamesModel::setSessionCount, count);
    }
    void addChildGamesTimesFromModel(const Ref<ChildGamesTimesModel>& entry, int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::addChildGamesTimesFromModel, entry);
    }
    void addChildGamesTimesFromDB(const RecordData& data, int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::addChildGamesTimesFromDB, data);
    }
    void addChildCreationFromModel(const Ref<ChildCreationModel>& creation, int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::addChildCreationFromModel, creation);
    }
    void addChildCreationFromDB(const RecordData& data, int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::addChildCreationFromDB, data);
    }
    void addChildCreationFromDBWithByteArray(const RecordData& data, int gameID, const platform::Bytes& bytes,
                                             int level = 0) {
        tell(gameID, level, &ChildGamesModel::addChildCreationFromDBWithByteArray, data, bytes);
    }
    void removeChildCreationFromModel(const ChildCreationModel& creation, int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::removeChildCreationByModel, creation);
    }
    void removeChildCreationByID(int creationID, int gameID, int level = 0) {
        tell(gameID, level, &ChildGamesModel::removeChildCreationByID, creationID);
    }

    /// Takes the other's name, icon, hours and indicators, and its games too when only the other is loaded.
    /// Throws an `ArgumentError` when it is another child.
    void update(const ChildModel& other);

    /// A child that is loaded already completes at once, and fetches nothing.
    void load() override;
    void destroy() override;

private:
    void completeClone(ChildModel& copy) const override { copy._loaded = _loaded; }
    [[nodiscard]] Parts parts() const override { return {_fields.games.begin(), _fields.games.end()}; }
    [[nodiscard]] bool keepsListening() const override { return true; }
    [[nodiscard]] Ref<ChildGamesModel> findGame(int gameID, int level) const;

    template <class Answer>
    [[nodiscard]] Answer ask(int gameID, int level, Answer (ChildGamesModel::*question)() const) const {
        const auto game = findGame(gameID, level);
        return game ? (*game.*question)() : Answer();
    }

    template <class Method, class... Args>
    void tell(int gameID, int level, Method method, const Args&... args) {
        if (const auto game = findGame(gameID, level)) {
            (*game.*method)(args...);
        }
    }
};

} // namespace zorbel::records
