// Something that has happened to a person, and its data items.
#pragma once

#include "records/BaseModel.h"
#include "records/pictures/Avatar.h"

namespace zorbel::records {

// One data item of an event. Its text is read from the key "data", and `eventID` names the event
// it belongs to.
struct EventDataFields {
    int eventID = 0;
    Text text;

    void read(const RecordData& data);
};

class EventDataModel final : public Model<EventDataModel, EventDataFields> {
public:
    using Model::Model;

    [[nodiscard]] int getEventID() const { return _fields.eventID; }
    void setEventID(int eventID) { _fields.eventID = eventID; }
    [[nodiscard]] const Text& getData() const { return _fields.text; }
    void setData(const platform::Value& data) { _fields.text = data.toText(); }

    // Drops the text alone; the event ID stays readable.
    void destroy() override { _fields.text.reset(); }
};

// What an event holds. `read()` fills all of it but `localeType`, which keeps whatever
// `setLocaleType()` gave it.
struct EventFields {
    // Read from the key "personID".
    int peopleID = 0;
    int setterID = 0;
    int type = 0;
    int status = 0;
    int indicatorID = 0;
    // Read from the key "rewardID".
    int rewards = 0;
    int levelsChapters = 0;
    Text name;
    // The decoded form of `name`; it stays null until a read finds a text that is not empty.
    platform::Value nameData;
    Text description;
    platform::Value descriptionData;
    Text pictureURL;
    OptionalDate date;
    int time = 0;
    Text localeType;
    // These belong to the event: its `destroy()` destroys them too.
    RecordList<EventDataModel> items;

    void read(const RecordData& data);
};

/// Its name and description are JSON texts; data without them cannot be read. A clone starts without the picture.
class EventModel final : public Model<EventModel, EventFields> {
public:
    // Values for the type. Reading and `setType()` store whatever integer they are given, so an
    // event's type may match none of these.
    static constexpr int TYPE_ADMIN = 1;
    static constexpr int TYPE_GAME = 2;
    static constexpr int TYPE_STORY = 3;
    static constexpr int TYPE_ADULT = 4;
    static constexpr int TYPE_RECOMANDATION = 5;
    static constexpr int TYPE_COMMERCIAL = 6;
    static constexpr int TYPE_ACTIVATION = 7;
    static constexpr int TYPE_ADD_CHILD = 8;
    static constexpr int TYPE_ADD_FAMILY = 9;
    static constexpr int TYPE_PROFILE_COMP = 10;
    static constexpr int TYPE_TRIVIA_INDICATOR_INVITE = 11;

    using Model::Model;

    [[nodiscard]] int getPeopleID() const { return _fields.peopleID; }
    void setPeopleID(int peopleID) { _fields.peopleID = peopleID; }
    [[nodiscard]] int getSetterID() const { return _fields.setterID; }
    void setSetterID(int setterID) { _fields.setterID = setterID; }
    [[nodiscard]] int getType() const { return _fields.type; }
    void setType(int type) { _fields.type = type; }
    [[nodiscard]] int getStatus() const { return _fields.status; }
    void setStatus(int status) { _fields.status = status; }
    [[nodiscard]] int getIndicatorID() const { return _fields.indicatorID; }
    void setIndicatorID(int indicatorID) { _fields.indicatorID = indicatorID; }
    [[nodiscard]] int getRewards() const { return _fields.rewards; }
    void setRewards(int rewards) { _fields.rewards = rewards; }
    [[nodiscard]] int getLevelsChapters() const { return _fields.levelsChapters; }
    void setLevelsChapters(int levelsChapters) { _fields.levelsChapters = levelsChapters; }
    [[nodiscard]] const Text& getName() const { return _fields.name; }
    [[nodiscard]] const platform::Value& getNameData() const { return _fields.nameData; }
    [[nodiscard]] const Text& getDescription() const { return _fields.description; }
    [[nodiscard]] const platform::Value& getDescriptionData() const { return _fields.descriptionData; }
    [[nodiscard]] const Text& getPictureURL() const { return _fields.pictureURL; }
    [[nodiscard]] OptionalDate getDate() const { return _fields.date; }
    [[nodiscard]] int getTime() const { return _fields.time; }
    [[nodiscard]] const Text& getLocaleType() const { return _fields.localeType; }
    void setLocaleType(Text localeType) { _fields.localeType = std::move(localeType); }
    /// Clones of the data items.
    [[nodiscard]] std::vector<Ref<EventDataModel>> getData() const { return _fields.items.copies(); }

    // These store the value's text form, and leave the decoded values as they are.
    void setName(const platform::Value& name) { _fields.name = name.toText(); }
    void setDescription(const platform::Value& description) { _fields.description = description.toText(); }
    void setPictureURL(const platform::Value& url) { _fields.pictureURL = url.toText(); }
    /// Takes a date, or the text of one.
    void setDate(const platform::Value& date);
    // Takes the number that the text starts with, so "12abc" gives 12.
    void setTime(std::string_view time) { _fields.time = RecordData::leadingInteger(time); }

    void loadAvatar(const Ref<platform::DisplayObjectContainer>& holder, int width, int height,
                    int priority = Avatar::ON_TOP) {
        // The URL matters only until a picture is held. From then on that picture is shown, even
        // if `setPictureURL()` has changed the address since. The loader that `show()` returns is
        // not passed on, so the caller gets no handle on the load.
        _avatar->show({holder, width, height, priority}, _fields.pictureURL);
    }

    // Gives up the ID and empties the name, description, picture URL, decoded values, date and
    // items. The numbers, such as the type and the status, keep their values.
    void destroy() override;

private:
    void completeClone(EventModel& copy) const override;

    // Created with the record, so `loadAvatar()` can use it without a check.
    Ref<Avatar> _avatar = create<Avatar>();
};

} // namespace zorbel::records
