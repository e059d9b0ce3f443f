/*
 * Reads a parent's account from record data and passes requests about one child on to that child.
 * The child is looked up by ID first, and when there is none the request is dropped or answered
 * with an empty list. To load a child, the parent listens for the child's completion and then
 * sends an event of its own.
 */
#include "records/models/ParentModel.h"

#include "platform/core/Text.h"

namespace zorbel::records {

using namespace platform;

void ParentFields::read(const RecordData& data) {
    // Comes first, so that incomplete data is refused before a field has changed.
    data.require({{"id", "Parent ID missing!"}, {"email", "Parent email missing!"}, {"pass", "Parent pass missing!"}});
    parentID = data.integer("id");
    email = data.text("email");
    password = data.text("pass");
    token = data.givenText("token");
    const auto dayAndTime = split(data.text("createdAt"), " ");
    // "2020-01-31 10:00:00" gives two parts; a date alone gives one and is refused.
    if (dayAndTime.size() < 2) {
        throw Error("Parent createdAt is not a date and a time!");
    }
    createdAt = localDate(dayAndTime[0], dayAndTime[1]);
    children.read(data.value("children"));
}

void ParentFields::release() {
    email = password = token = std::nullopt;
    children.destroy();
}

void ParentModel::update(const ParentModel& other) {
    if (other.getParentID() != getParentID()) {
        throw ArgumentError("Parent ID does not match!");
    }
    // The cast narrows the assignment to the account fields; assigning the whole would replace the
    // children too.
    static_cast<ParentSkin&>(_fields) = other._fields;
}

std::vector<Ref<ChildCreationModel>> ParentModel::getChildCreations(int childID) const {
    const auto child = findChild(childID);
    return child ? child->getCreations() : std::vector<Ref<ChildCreationModel>>();
}

void ParentModel::updateChild(const ChildModel& child) {
    if (const auto stored = findChild(child.getChildID())) {
        stored->update(child);
    }
}

void ParentModel::addChildIndicator(int childID, const RecordData& data) {
    if (const auto child = findChild(childID)) {
        child->addIndicator(data);
    }
}

void ParentModel::removeChildIndicator(int childID, int indicatorID) {
    if (const auto child = findChild(childID)) {
        child->removeIndicator(indicatorID);
    }
}

void ParentModel::loadChild(int childID) {
    if (const auto child = findChild(childID)) {
        // Must precede `load()`, since a child that is already loaded completes inside that call.
        child->addEventListener(Event::COMPLETE, this, &ParentModel::onChildLoaded);
        child->load();
    }
}

void ParentModel::onChildLoaded(Event& event) {
    // Done before the dispatch, so that a listener may call `loadChild()` again without losing the
    // new subscription here.
    event.currentTarget()->removeEventListeners(this);
    dispatchEvent(Event(CHILD_LOADED));
}

} // namespace zorbel::records
