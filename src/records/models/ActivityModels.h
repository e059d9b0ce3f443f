// What a child has been challenged with, has shown, likes and has won.
#pragma once

#include "records/BaseModel.h"

namespace zorbel::records {

struct TriviaChallengeFields {
    int familyID = 0;
    int childID = 0;
    int personID = 0;
    int invitedPersonID = 0;
    platform::Value answerData;
    std::optional<std::vector<std::string>> indicatorIDs;

    void read(const RecordData& data);
};

class TriviaChallengeModel final : public Model<TriviaChallengeModel, TriviaChallengeFields> {
public:
    using Model::Model;

    [[nodiscard]] int getFamilyID() const { return _fields.familyID; }
    void setFamilyID(int familyID) { _fields.familyID = familyID; }
    [[nodiscard]] int getChildID() const { return _fields.childID; }
    void setChildID(int childID) { _fields.childID = childID; }
    [[nodiscard]] int getPersonID() const { return _fields.personID; }
    void setPersonID(int personID) { _fields.personID = personID; }
    [[nodiscard]] int getInvitedPersonID() const { return _fields.invitedPersonID; }
    void setInvitedPersonID(int invitedPersonID) { _fields.invitedPersonID = invitedPersonID; }
    [[nodiscard]] const platform::Value& getAnswerData() const { return _fields.answerData; }
    void setAnswerData(platform::Value answerData) { _fields.answerData = std::move(answerData); }
    /// The list itself, not a copy.
    [[nodiscard]] std::optional<std::vector<std::string>>& getIndicatorIDs() { return _fields.indicatorIDs; }
    void setIndicatorIDs(std::optional<std::vector<std::string>> ids) { _fields.indicatorIDs = std::move(ids); }

    void destroy() override;

private:
    void completeClone(TriviaChallengeModel& copy) const override;
};

struct ChildIndicatorsFields {
    int childID = 0;
    int indicatorID = 0;
    int gameID = 0;
    int setterID = 0;
    int status = 0;
    OptionalDate markedAt;

    void read(const RecordData& data);
};

/// An indicator that somebody has marked for a child in a game.
class ChildIndicatorsModel final : public Model<ChildIndicatorsModel, ChildIndicatorsFields> {
public:
    using Model::Model;

    [[nodiscard]] int getChildID() const { return _fields.childID; }
    [[nodiscard]] int getIndicatorID() const { return _fields.indicatorID; }
    [[nodiscard]] int getGameID() const { return _fields.gameID; }
    [[nodiscard]] int getSetterID() const { return _fields.setterID; }
    [[nodiscard]] int getStatus() const { return _fields.status; }
    [[nodiscard]] OptionalDate getMarkedAt() const { return _fields.markedAt; }

    void destroy() override { _fields.markedAt.reset(); }
};

struct ChildFavoriteFields {
    int childID = 0;
    int gameID = 0;
    int storyID = 0;
    Text url;

    void read(const RecordData& data);
};

class ChildFavoriteModel final : public Model<ChildFavoriteModel, ChildFavoriteFields> {
public:
    using Model::Model;

    [[nodiscard]] int getChildID() const { return _fields.childID; }
    [[nodiscard]] int getGameID() const { return _fields.gameID; }
    [[nodiscard]] int getStoryID() const { return _fields.storyID; }
    [[nodiscard]] const Text& getURL() const { return _fields.url; }

    void destroy() override { _fields.url.reset(); }
};

struct ChildRewardFields {
    int childID = 0;
    int type = 0;
    int rewardID = 0;
    int gameID = 0;
    int storyID = 0;
    int gameLevelID = 0;
    OptionalDate dateSet;

    void read(const RecordData& data);
};

class ChildRewardModel final : public Model<ChildRewardModel, ChildRewardFields> {
public:
    using Model::Model;

    [[nodiscard]] int getChildID() const { return _fields.childID; }
    [[nodiscard]] int getType() const { return _fields.type; }
    [[nodiscard]] int getRewardID() const { return _fields.rewardID; }
    [[nodiscard]] int getGameID() const { return _fields.gameID; }
    [[nodiscard]] int getStoryID() const { return _fields.storyID; }
    [[nodiscard]] int getGameLevelID() const { return _fields.gameLevelID; }
    [[nodiscard]] OptionalDate getDateSet() const { return _fields.dateSet; }

    void destroy() override { _fields.dateSet.reset(); }
};

} // namespace zorbel::records
