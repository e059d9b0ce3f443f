/*
 * Fills event records from record data, clears them on destroy and tidies their clones. The name
 * and description are each kept twice, as raw text and as the decoded JSON value. Reading sets the
 * text first and decodes from it, while the setters change the text alone, so the two forms can
 * differ until the next read.
 */
#include "records/models/EventModels.h"

#include "foundation/helpers/MildHelpers.h"

namespace zorbel::records {

using foundation::MildHelpers::stringToDate;

void EventDataFields::read(const RecordData& data) {
    eventID = data.integer("eventID");
    text = data.text("data");
}

void EventFields::read(const RecordData& data) {
    // An empty text skips the decoding, and the decoded value then keeps what it held before.
    const auto readJson = [&](std::string_view key, Text& text, platform::Value& decoded) {
        text = data.text(key);
        if (!text->empty()) {
            decoded = data.json(key);
        }
    };
    readJson("name", name, nameData);
    peopleID = data.integer("personID");
    readJson("description", description, descriptionData);
    pictureURL = data.text("pictureURL");
    date = stringToDate(data.text("date"));
    setterID = data.integer("setterId");
    type = data.integer("type");
    status = data.integer("status");
    indicatorID = data.integer("indicatorID");
    rewards = data.integer("rewardID");
    levelsChapters = data.integer("levelsChapters");
    time = data.integer("time");
    // Without this entry the item list stays as it was.
    if (data.has("data")) {
        items.read(data.value("data"));
    }
}

void EventModel::destroy() {
    setID(NO_ID);
    _fields.name = _fields.description = _fields.pictureURL = std::nullopt;
    _fields.nameData = _fields.descriptionData = nullptr;
    _fields.date.reset();
    _fields.items.destroy();
}

void EventModel::setDate(const platform::Value& date) {
    const auto* given = date.getIf<platform::Date>();
    _fields.date = given ? *given : stringToDate(date.isNull() ? Text() : date.toText());
}

void EventModel::completeClone(EventModel& copy) const {
    // A decoded value that is not truthy becomes null in the copy; this record keeps its own.
    for (auto* decoded : {&copy._fields.nameData, &copy._fields.descriptionData}) {
        if (!decoded->isTruthy()) {
            *decoded = nullptr;
        }
    }
}

} // namespace zorbel::records
