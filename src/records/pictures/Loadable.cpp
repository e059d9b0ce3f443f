/*
 * Loads a record's parts and reports one completion when none is missing. Loading fills
 * `_awaited`, the parts' completions empty it, and `completeIfDone` then either completes or
 * starts the parts that have appeared meanwhile.
 */
#include "records/pictures/Loadable.h"

#include <algorithm>

namespace zorbel::records {

using platform::Event;

namespace {

bool holds(const std::vector<Ref<Loadable>>& parts, const Ref<Loadable>& part) {
    return std::ranges::find(parts, part) != parts.end();
}

} // namespace

void Loadable::loadParts() {
    if (const auto all = parts(); all.empty()) {
        complete();
    } else {
        start(all);
    }
}

void Loadable::forgetRemovedParts() {
    const auto remaining = parts();
    // The part that went may have been the last one awaited. If none went, nothing is dispatched,
    // so a finished record does not complete again.
    if (std::erase_if(_awaited, [&](const auto& part) { return !holds(remaining, part); }) > 0) {
        completeIfDone();
    }
}

void Loadable::complete() {
    _loaded = true;
    dispatchEvent(Event(Event::COMPLETE));
}

void Loadable::unload() {
    for (const auto& part : std::exchange(_awaited, {})) {
        part->removeEventListeners(this);
    }
    _loaded = false;
}

void Loadable::start(const Parts& chosen) {
    // Keeps this record alive if a part's completion makes its owner let go of it inside the loop.
    const auto pinned = refTo(this);
    _awaited = chosen;
    for (const auto& part : chosen) {
        if (holds(_awaited, part)) { // a part that completed at once may have led to the end of this record
            part->addEventListener(Event::COMPLETE, this, &Loadable::onPartLoaded);
            part->load();
        }
    }
}

void Loadable::onPartLoaded(Event& event) {
    const auto part = event.currentTarget<Loadable>();
    if (!keepsListening()) {
        part->removeEventListeners(this);
    }
    // A part counts when it was awaited, or when repeated completions are wanted and it still
    // belongs to the record.
    if (std::erase(_awaited, part) > 0 || (keepsListening() && holds(parts(), part))) {
        completeIfDone();
    }
}

void Loadable::completeIfDone() {
    auto missing = parts();
    std::erase_if(missing, [](const auto& part) { return part->getIsLoaded(); });
    if (missing.empty()) {
        complete();
    } else if (_awaited.empty()) {
        start(missing); // they were added while the others loaded
    }
}

} // namespace zorbel::records
