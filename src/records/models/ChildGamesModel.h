// A child's progress in one game at one level.
#pragma once

#include "records/models/ChildCreationModel.h"

namespace zorbel::records {

struct ChildGamesTimesFields : PlainFields {
    int childGamesTimesID = 0;
    int childGamesID = 0;
    int minutes = 0;
    OptionalDate month;

    void read(const RecordData& data);
    void release() { month.reset(); }
};

/// The minutes that a child played a game in one month.
class ChildGamesTimesModel final : public PlainRecord<ChildGamesTimesModel, ChildGamesTimesFields> {
public:
    using PlainRecord::PlainRecord;

    [[nodiscard]] int getChildGamesTimesID() const { return _fields.childGamesTimesID; }
    [[nodiscard]] int getChildGamesID() const { return _fields.childGamesID; }
    [[nodiscard]] int getMinutes() const { return _fields.minutes; }
    /// Local midnight on its first day.
    [[nodiscard]] OptionalDate getMonth() const { return _fields.month; }
};

struct ChildGamesFields : PlainFields {
    int id = 0;
    int childID = 0;
    int gameID = 0;
    int level = 0;
    bool levelSuccess = false;
    int sessionCount = 0;
    int lastSuccessfulSession = 0;
    platform::Value characterData;
    RecordList<ChildCreationModel> creations;
    RecordList<ChildGamesTimesModel> times;

    void read(const RecordData& data);
    void release();
};

/// It is loaded once all its creations are.
class ChildGamesModel final : public PlainRecord<ChildGamesModel, ChildGamesFields>, public Loadable {
public:
    static constexpr int ANY_LEVEL = -1;

    using PlainRecord::PlainRecord;

    [[nodiscard]] int getID() const { return _fields.id; }
    [[nodiscard]] int getChildID() const { return _fields.childID; }
    void setChildID(int childID) { _fields.childID = childID; }
    [[nodiscard]] int getGameID() const { return _fields.gameID; }
    void setGameID(int gameID) { _fields.gameID = gameID; }
    [[nodiscard]] int getLevel() const { return _fields.level; }
    void setLevel(int level) { _fields.level = level; }
    [[nodiscard]] bool getLevelSuccess() const { return _fields.levelSuccess; }
    void setLevelSuccess(bool levelSuccess) { _fields.levelSuccess = levelSuccess; }
    [[nodiscard]] int getSessionCount() const { return _fields.sessionCount; }
    void setSessionCount(int sessionCount) { _fields.sessionCount = sessionCount; }
    [[nodiscard]] int getLastSuccessfullSession() const { return _fields.lastSuccessfulSession; }
    void setLastSuccessfullSession(int lastSuccessfulSession) { _fields.lastSuccessfulSession = lastSuccessfulSession; }
    /// The game's own data.
    [[nodiscard]] platform::Value getCharacterData() const { return _fields.characterData; }
    void setCharacterData(platform::Value data) { _fields.characterData = std::move(data); }

    [[nodiscard]] std::vector<Ref<ChildCreationModel>> getChildCreations() const { return _fields.creations.copies(); }
    [[nodiscard]] std::vector<Ref<ChildGamesTimesModel>> getChildGamesTimes() const { return _fields.times.copies(); }
    /// All the minutes when the record's own level is that one, or `ANY_LEVEL`; else 0.
    [[nodiscard]] int getTimeInGame(int level = ANY_LEVEL) const;

    // What is added goes last, itself and not a clone, and takes the place of an entry with the same id.
    void addChildGamesTimesFromModel(const Ref<ChildGamesTimesModel>& entry);
    void addChildGamesTimesFromDB(const RecordData& data) {
        addChildGamesTimesFromModel(create<ChildGamesTimesModel>(data));
    }
    void addChildCreationFromModel(const Ref<ChildCreationModel>& creation);
    void addChildCreationFromDB(const RecordData& data) { addChildCreationFromModel(create<ChildCreationModel>(data)); }
    void addChildCreationFromDBWithByteArray(const RecordData& data, const platform::Bytes& bytes);

    // What is removed is not destroyed.
    void removeChildGamesTimesByModel(const ChildGamesTimesModel& entry);
    void removeChildCreationByModel(const ChildCreationModel& creation) {
        removeChildCreationByID(creation.getChildCreationID());
    }
    void removeChildCreationByID(int creationID);

    /// Says whether there is a creation with that id.
    bool setCreationBytes(int creationID, const platform::Bytes& bytes);

    /// Reads everything again, whatever the data's id.
    void update(const RecordData& data) { constructModel(data); }
    /// The numbers and the flag, with an id of 0.
    [[nodiscard]] platform::Dictionary toJSON() const;

    void load() override { loadParts(); }
    void destroy() override;

private:
    void completeClone(ChildGamesModel& copy) const override { copy._loaded = _loaded; }
    [[nodiscard]] Parts parts() const override { return {_fields.creations.begin(), _fields.creations.end()}; }
};

} // namespace zorbel::records
