#include "records/models/ActivityModels.h"

#include "platform/core/Text.h"

namespace zorbel::records {

void TriviaChallengeFields::read(const RecordData& data) {
    familyID = data.integer("familyID");
    childID = data.integer("childID");
    personID = data.integer("personID");
    invitedPersonID = data.integer("invitedPersonID");
    indicatorIDs = platform::split(data.text("indicatorIDs"), ",");
    if (const auto answer = data.text("answerData"); !answer.empty() && answer != "undefined") {
        answerData = data.json("answerData");
    }
}

void TriviaChallengeModel::destroy() {
    setID(NO_ID);
    _fields.indicatorIDs.reset();
    _fields.answerData = nullptr;
}

void TriviaChallengeModel::completeClone(TriviaChallengeModel& copy) const {
    if (!getAnswerData().isTruthy()) {
        copy.setAnswerData(nullptr);
    }
}

void ChildIndicatorsFields::read(const RecordData& data) {
    childID = data.integer("childID");
    indicatorID = data.integer("indicatorID");
    gameID = data.integer("gameID");
    setterID = data.integer("setterID");
    status = data.integer("status");
    markedAt = toTheSecond(data.date("markedAt"));
}

void ChildFavoriteFields::read(const RecordData& data) {
    childID = data.integer("childID");
    gameID = data.integer("gameID");
    storyID = data.integer("storyID");
    url = data.text("url");
}

void ChildRewardFields::read(const RecordData& data) {
    childID = data.integer("childID");
    type = data.integer("type");
    rewardID = data.integer("rewardID");
    gameID = data.integer("gameID");
    storyID = data.integer("storyID");
    gameLevelID = data.integer("gameLevelID");
    dateSet = toTheSecond(data.date("dateSet"));
}

} // namespace zorbel::records
