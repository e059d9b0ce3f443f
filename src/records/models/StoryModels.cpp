/*
 * Reads story pieces and a child's progress on them from record data, and turns that progress back
 * into a dictionary.
 */
#include "records/models/StoryModels.h"

namespace zorbel::records {

void StoryBitFields::read(const RecordData& data) {
    time = data.number("time");
    url = data.value("url").toText();
    index = data.value("index").toInt();
    storyID = data.value("storyID").toInt();
}

void ChildStoryBitFields::read(const RecordData& data) {
    childID = data.integer("childID");
    // The data names this ID "storyID", while `toJSON()` writes it as "storyBitID".
    storyBitID = data.integer("storyID");
    finished = data.integer("finished");
    timeSpent = static_cast<std::uint32_t>(data.integer("time"));
}

void ChildStoryBitModel::update(const RecordData& data) {
    // The ID is not among the fields, so `read()` alone would leave the old one.
    tryParsePK(data);
    _fields.read(data);
}

platform::Dictionary ChildStoryBitModel::toJSON() const {
    return {{"ID", getID()},
            {"childID", getChildID()},
            {"storyBitID", getStoryBitID()},
            {"finished", getFinished()},
            {"time", getTimeSpent()}};
}

} // namespace zorbel::records
