#include "records/models/ChildGamesModel.h"

#include "platform/core/Numbers.h"

namespace zorbel::records {

using namespace platform;

void ChildGamesTimesFields::read(const RecordData& data) {
    data.require({{"id", "Child games times id missing!"},
                  {"childGamesId", "Child games id missing!"},
                  {"minutes", "Minutes missing!"},
                  {"month", "Month is missing!"}});
    childGamesTimesID = data.integer("id");
    childGamesID = data.integer("childGamesId");
    minutes = data.integer("minutes");
    month = localDate(data.text("month"), "12:00:00");
    if (month) {
        const auto day = month->local();
        month = Date::fromLocal({.year = day.year, .month = day.month});
    }
}

void ChildGamesFields::read(const RecordData& data) {
    data.require({{"gId", "Game id missing!"}});
    id = data.integer("id");
    childID = data.integer("cId");
    gameID = data.integer("gId");
    level = data.integer("level");
    sessionCount = data.integer("sessionCount");
    lastSuccessfulSession = data.integer("lastSuccessfulSession");
    levelSuccess = data.flag("levelSuccess") || data.value("levelSuccess") == Value(true);
    characterData = data.has("characterData") ? data.json("characterData") : Value();
    creations.read(data.value("creations"));
    times.read(data.value("gamesTimes"));
}

void ChildGamesFields::release() {
    characterData = nullptr;
    creations.destroy();
}

int ChildGamesModel::getTimeInGame(int level) const {
    if (getLevel() != ANY_LEVEL && getLevel() != level) {
        return 0;
    }
    double minutes = 0;
    for (const auto& entry : _fields.times) {
        minutes += entry->getMinutes();
    }
    return toInt(minutes);
}

void ChildGamesModel::addChildGamesTimesFromModel(const Ref<ChildGamesTimesModel>& entry) {
    _fields.times.replace(&ChildGamesTimesModel::getChildGamesTimesID, entry);
}

void ChildGamesModel::addChildCreationFromModel(const Ref<ChildCreationModel>& creation) {
    _fields.creations.replace(&ChildCreationModel::getChildCreationID, creation);
}

void ChildGamesModel::addChildCreationFromDBWithByteArray(const RecordData& data, const Bytes& bytes) {
    const auto creation = create<ChildCreationModel>(data);
    creation->setCreationBytes(bytes);
    addChildCreationFromModel(creation);
}

void ChildGamesModel::removeChildGamesTimesByModel(const ChildGamesTimesModel& entry) {
    _fields.times.remove(&ChildGamesTimesModel::getChildGamesTimesID, entry.getChildGamesTimesID());
}

void ChildGamesModel::removeChildCreationByID(int creationID) {
    _fields.creations.remove(&ChildCreationModel::getChildCreationID, creationID);
}

bool ChildGamesModel::setCreationBytes(int creationID, const Bytes& bytes) {
    const auto creation = _fields.creations.find(&ChildCreationModel::getChildCreationID, creationID);
    if (creation) {
        creation->setCreationBytes(bytes);
    }
    return creation != nullptr;
}

Dictionary ChildGamesModel::toJSON() const {
    return {{"id", 0},
            {"cId", getChildID()},
            {"gId", getGameID()},
            {"level", getLevel()},
            {"levelSuccess", getLevelSuccess()},
            {"sessionCount", getSessionCount()},
            {"lastSuccessfulSession", getLastSuccessfullSession()}};
}

void ChildGamesModel::destroy() {
    unload();
    PlainRecord::destroy();
}

} // namespace zorbel::records
