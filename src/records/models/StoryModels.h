// Stories, and how far a child has come in them.
#pragma once

#include "platform/core/Numbers.h"
#include "records/BaseModel.h"

namespace zorbel::records {

struct StoryBitFields {
    int storyID = 0;
    Text url;
    int index = 0;
    double time = platform::NOT_A_NUMBER;

    void read(const RecordData& data);
};

/// One numbered piece of a story. Its numbers are read whole: "12abc" gives 0, not 12.
class StoryBitModel final : public Model<StoryBitModel, StoryBitFields> {
public:
    using Model::Model;

    [[nodiscard]] int getStoryID() const { return _fields.storyID; }
    [[nodiscard]] const Text& getURL() const { return _fields.url; }
    [[nodiscard]] int getIndex() const { return _fields.index; }
    [[nodiscard]] double getTime() const { return _fields.time; }
    void setStoryID(const platform::Value& storyID) { _fields.storyID = storyID.toInt(); }
    void setURL(const platform::Value& url) { _fields.url = url.toText(); }
    void setIndex(const platform::Value& index) { _fields.index = index.toInt(); }
    void setTime(const platform::Value& time) { _fields.time = time.toNumber(); }

    void destroy() override {}
};

struct ChildStoryBitFields {
    int childID = 0;
    int storyBitID = 0;
    std::uint32_t timeSpent = 0;
    int finished = 0;

    void read(const RecordData& data);
};

/// A child's progress on a story bit.
class ChildStoryBitModel final : public Model<ChildStoryBitModel, ChildStoryBitFields> {
public:
    using Model::Model;

    [[nodiscard]] int getChildID() const { return _fields.childID; }
    void setChildID(int childID) { _fields.childID = childID; }
    [[nodiscard]] int getStoryBitID() const { return _fields.storyBitID; }
    void setStoryBitID(int storyBitID) { _fields.storyBitID = storyBitID; }
    [[nodiscard]] std::uint32_t getTimeSpent() const { return _fields.timeSpent; }
    void setTimeSpent(std::uint32_t timeSpent) { _fields.timeSpent = timeSpent; }
    [[nodiscard]] int getFinished() const { return _fields.finished; }
    void setFinished(int finished) { _fields.finished = finished; }

    /// Reads either kind of data, and takes its id whatever that is.
    void update(const RecordData& data) override;
    [[nodiscard]] platform::Dictionary toJSON() const;

    void destroy() override {}
};

} // namespace zorbel::records
