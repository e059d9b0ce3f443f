// A parent's account, the root of a tree of records.
#pragma once

#include "records/models/ChildModel.h"

namespace zorbel::records {

struct ParentSkin : PlainFields {
    int parentID = 0;
    Text email;
    Text password;
    Text token;
    OptionalDate createdAt;
};

struct ParentFields : ParentSkin {
    RecordList<ChildModel> children;

    void read(const RecordData& data);
    void release();
};

/// The password and the token live in memory only: nothing here logs or stores them.
class ParentModel final : public PlainRecord<ParentModel, ParentFields>, public platform::EventDispatcher {
public:
    static constexpr std::string_view CHILD_LOADED = "__Oxel__childLoaded";

    using PlainRecord::PlainRecord;

    /// A clone without the children.
    [[nodiscard]] Ref<ParentModel> skinClone() const { return cloneOnly<ParentSkin>(); }

    [[nodiscard]] int getParentID() const { return _fields.parentID; }
    [[nodiscard]] const Text& getParentEmail() const { return _fields.email; }
    void setParentEmail(Text email) { _fields.email = std::move(email); }
    [[nodiscard]] const Text& getPassword() const { return _fields.password; }
    void setPassword(Text password) { _fields.password = std::move(password); }
    [[nodiscard]] const Text& getToken() const { return _fields.token; }
    [[nodiscard]] OptionalDate getCreatedAt() const { return _fields.createdAt; }

    /// Takes the other's account fields, and keeps the children. Throws an `ArgumentError` when it is another parent.
    void update(const ParentModel& other);

    [[nodiscard]] std::vector<Ref<ChildModel>> getChildren() const { return _fields.children.copies(); }
    [[nodiscard]] std::vector<Ref<ChildModel>> getBasicChildren() const {
        return _fields.children.copies(&ChildModel::skinClone);
    }
    void addChildFromModel(const ChildModel& child) { _fields.children.add(child.clone()); }
    void addChildFromDB(const RecordData& data) { _fields.children.add(create<ChildModel>(data)); }
    /// Destroys every child with that id.
    void deleteChildByID(int childID) { _fields.children.destroy(&ChildModel::getChildID, childID); }

    // These go to the first child with that id. Without one they do nothing, or give nothing.
    [[nodiscard]] Ref<ChildModel> getChildByID(int childID) const {
        return _fields.children.findCopy(&ChildModel::getChildID, childID);
    }
    [[nodiscard]] std::vector<Ref<ChildCreationModel>> getChildCreations(int childID) const;
    void updateChild(const ChildModel& child);
    void addChildIndicator(int childID, const RecordData& data);
    void removeChildIndicator(int childID, int indicatorID);
    /// Ends in `CHILD_LOADED`, inside this call when there is nothing to fetch.
    void loadChild(int childID);

private:
    [[nodiscard]] Ref<ChildModel> findChild(int childID) const {
        return _fields.children.find(&ChildModel::getChildID, childID);
    }
    void onChildLoaded(platform::Event& event);
};

} // namespace zorbel::records
