/*
 * Reads people, family memberships and places from record data, and clears people, roles and
 * memberships. A person can be filled by the plain field read, which leaves missing dates absent,
 * or by `constructModel()`, which runs that read and then replaces two of its results.
 */
#include "records/models/PeopleModels.h"

namespace zorbel::records {

void PeopleFields::read(const RecordData& data) {
    adult = data.flag("adult");
    name = data.text("name");
    surname = data.text("surname");
    sex = data.integer("sex");
    months = data.integer("months");
    icon = data.integer("icon");
    iconURL = data.text("iconURL");
    email = data.text("email");
    emailValid = data.flag("mailValid");
    // A missing key must not reach `date()`, which would answer with 1 January 1900.
    const auto dateIfGiven = [&](std::string_view key) { return data.has(key) ? data.date(key) : std::nullopt; };
    created = dateIfGiven("createdAt");
    birthday = dateIfGiven("birthday");
    allowedFrom = dateIfGiven("allowedFrom");
    allowedTo = dateIfGiven("allowedTo");
}

void PeopleModel::destroy() {
    // The other fields, such as the icon address and the sex, keep their values, and so does the
    // picture.
    _fields.name = _fields.surname = _fields.email = _password = std::nullopt;
    _fields.birthday = _fields.allowedFrom = _fields.allowedTo = std::nullopt;
}

void PeopleModel::setIconURL(Text url) {
    // An absent address equals neither text and stays absent.
    _fields.iconURL = url == "" || url == "null" ? Text() : std::move(url);
}

void PeopleModel::constructModel(const RecordData& data) {
    // An ID of 0 leaves the current one in place.
    if (const int id = idIn(data); id != 0) {
        setID(id);
    }
    _fields.read(data);
    // This and the icon address must follow `read()`, which sets both fields itself.
    _fields.created = data.date("createdAt");
    setIconURL(data.givenText("iconURL"));
}

void PeopleRoleModel::destroy() {
    setID(NO_ID);
    _fields = {};
}

void PeopleFamilyFields::read(const RecordData& data) {
    familyID = data.integer("familyID");
    peopleID = data.integer("peopleID");
    peopleRoleID = data.integer("peopleRoleID");
    admin = data.integer("admin");
    familyName = data.text("familyName");
}

void PeopleFamilyModel::destroy() {
    setID(NO_ID);
    _fields = {.familyID = NO_ID, .peopleID = NO_ID, .peopleRoleID = NO_ID, .admin = NO_ID};
}

void LocationFields::read(const RecordData& data) {
    name = data.text("name");
    description = data.text("description");
}

} // namespace zorbel::records
