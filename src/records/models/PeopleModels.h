// Who belongs to a family, and where.
#pragma once

#include "records/BaseModel.h"
#include "records/pictures/Avatar.h"

namespace zorbel::platform {
// A declaration is enough, as `loadAvatar()` takes a reference and never looks inside.
class ApplicationDomain;
}

namespace zorbel::records {

// What the data says about a person. `read()` assigns every field, so values set earlier do not
// survive another read.
struct PeopleFields {
    OptionalDate created;
    bool adult = false;
    Text name;
    Text surname;
    OptionalDate birthday;
    int sex = 0;
    int months = 0;
    int icon = 0;
    Text iconURL;
    Text email;
    // Read from the key "mailValid".
    bool emailValid = false;
    OptionalDate allowedFrom;
    OptionalDate allowedTo;

    void read(const RecordData& data);
};

/// A person. A clone shares the picture, and has no password.
class PeopleModel final : public Model<PeopleModel, PeopleFields> {
public:
    using Model::Model;

    [[nodiscard]] OptionalDate getCreated() const { return _fields.created; }
    [[nodiscard]] bool getAdult() const { return _fields.adult; }
    void setAdult(bool adult) { _fields.adult = adult; }
    [[nodiscard]] const Text& getName() const { return _fields.name; }
    void setName(Text name) { _fields.name = std::move(name); }
    [[nodiscard]] const Text& getSurname() const { return _fields.surname; }
    void setSurname(Text surname) { _fields.surname = std::move(surname); }
    [[nodiscard]] OptionalDate getBirthday() const { return _fields.birthday; }
    void setBirthday(OptionalDate birthday) { _fields.birthday = birthday; }
    [[nodiscard]] int getSex() const { return _fields.sex; }
    void setSex(int sex) { _fields.sex = sex; }
    // There is no setter: the months come from the data.
    [[nodiscard]] int getMonths() const { return _fields.months; }
    [[nodiscard]] int getIcon() const { return _fields.icon; }
    void setIcon(int icon) { _fields.icon = icon; }
    [[nodiscard]] const Text& getIconURL() const { return _fields.iconURL; }
    [[nodiscard]] const Text& getEmail() const { return _fields.email; }
    // Leaves the flag behind `getEmailValid()` as it was, even though the address is a new one.
    void setEmail(Text email) { _fields.email = std::move(email); }
    [[nodiscard]] bool getEmailValid() const { return _fields.emailValid; }
    void setEmailValid(bool emailValid) { _fields.emailValid = emailValid; }
    [[nodiscard]] OptionalDate getAllowedFrom() const { return _fields.allowedFrom; }
    void setAllowedFrom(OptionalDate allowedFrom) { _fields.allowedFrom = allowedFrom; }
    [[nodiscard]] OptionalDate getAllowedTo() const { return _fields.allowedTo; }
    void setAllowedTo(OptionalDate allowedTo) { _fields.allowedTo = allowedTo; }
    /// The empty text and "null" mean that there is no picture.
    void setIconURL(Text url);
    [[nodiscard]] const Text& getPassword() const { return _password; }
    void setPassword(Text password) { _password = std::move(password); }

    /// Reads the data whatever its id. Unlike the constructor, it takes a missing picture as none, and a missing
    /// creation date as 1 January 1900.
    void constructModel(const RecordData& data);
    /// Just the id and the icon.
    [[nodiscard]] platform::Dictionary getJSON() const { return {{"ID", getID()}, {"icon", getIcon()}}; }

    // Null until a picture has been loaded or set.
    [[nodiscard]] const Ref<platform::Bitmap>& getAvatar() const { return _avatar->picture(); }
    // A null picture is ignored, so this can replace a picture but not take it away.
    void setAvatar(Ref<platform::Bitmap> picture) { _avatar->setPicture(std::move(picture)); }
    /// The domain plays no part: a person who has only an icon number has no picture.
    Ref<platform::Loader> loadAvatar(const Ref<platform::ApplicationDomain>& /*domain*/,
                                     const Ref<platform::DisplayObjectContainer>& holder, int width, int height,
                                     int priority = Avatar::ON_TOP) {
        // The result is a loader only when this call starts a load. It is null when a picture is
        // already held, which is then shown at once, and also when there is no address or the load
        // cannot start.
        return _avatar->show({holder, width, height, priority}, _fields.iconURL);
    }

    void destroy() override;

private:
    // Both records then point to the same bitmap, but each has its own `Avatar`. A load still
    // running for this record therefore does not reach the copy, which starts a load of its own
    // when asked to show the picture. With no picture here, the null is ignored.
    void completeClone(PeopleModel& copy) const override { copy.setAvatar(getAvatar()); }

    // Kept outside `PeopleFields`, so `read()` never sets it and a clone does not receive it with
    // the fields.
    Text _password;
    Ref<Avatar> _avatar = create<Avatar>();
};

// Shared by roles and families, which both read nothing but a name.
struct NameFields {
    Text name;

    void read(const RecordData& data) { name = data.text("name"); }
};

// The role a person can have in a family; memberships refer to it by ID.
class PeopleRoleModel final : public Model<PeopleRoleModel, NameFields> {
public:
    using Model::Model;

    [[nodiscard]] const Text& getName() const { return _fields.name; }
    // Trims the name, which `read()` does not do itself.
    void setName(std::string_view name) { _fields.name = trimString(name); }

    void destroy() override;
};

class FamilyModel final : public Model<FamilyModel, NameFields> {
public:
    using Model::Model;

    [[nodiscard]] const Text& getName() const { return _fields.name; }
    void setName(std::string_view name) { _fields.name = trimString(name); }

    // Clears the name but does not touch the ID, whereas roles and memberships reset theirs to
    // `NO_ID`.
    void destroy() override { _fields = {}; }
};

// Ties a person, a family and a role together by their IDs.
struct PeopleFamilyFields {
    int familyID = 0;
    int peopleID = 0;
    int peopleRoleID = 0;
    // An integer, not a flag: `destroy()` sets it to `NO_ID` like the IDs beside it.
    int admin = 0;
    // Stored next to the ID and independent of it: `setFamilyID()` does not change the name.
    Text familyName;

    void read(const RecordData& data);
};

/// One person's membership of one family.
class PeopleFamilyModel final : public Model<PeopleFamilyModel, PeopleFamilyFields> {
public:
    using Model::Model;

    [[nodiscard]] int getFamilyID() const { return _fields.familyID; }
    void setFamilyID(int familyID) { _fields.familyID = familyID; }
    [[nodiscard]] int getPeopleID() const { return _fields.peopleID; }
    void setPeopleID(int peopleID) { _fields.peopleID = peopleID; }
    [[nodiscard]] int getPeopleRoleID() const { return _fields.peopleRoleID; }
    void setPeopleRoleID(int peopleRoleID) { _fields.peopleRoleID = peopleRoleID; }
    [[nodiscard]] int getAdmin() const { return _fields.admin; }
    void setAdmin(int admin) { _fields.admin = admin; }
    [[nodiscard]] const Text& getFamilyName() const { return _fields.familyName; }
    void setFamilyName(Text familyName) { _fields.familyName = std::move(familyName); }

    // Resets the record's own ID as well as the fields, so a destroyed membership no longer points
    // to a person, family or role.
    void destroy() override;
};

struct LocationFields {
    Text name;
    Text description;

    void read(const RecordData& data);
};

// A named place with a description. Its data is XML, unlike that of the other records here, which
// use the default kind of `Model`.
class LocationModel final : public Model<LocationModel, LocationFields, DataKind::Xml> {
public:
    using Model::Model;

    [[nodiscard]] const Text& getName() const { return _fields.name; }
    void setName(std::string_view name) { _fields.name = trimString(name); }
    [[nodiscard]] const Text& getDescription() const { return _fields.description; }
    // Trimmed like the name, while `read()` stores both texts without trimming them itself.
    void setDescription(std::string_view description) { _fields.description = trimString(description); }

    void destroy() override { _fields = {}; }
};

} // namespace zorbel::records
