// A record that has picture files to fetch, itself or in the records that it owns.
#pragma once

#include "platform/core/EventDispatcher.h"

namespace zorbel::records {

/// Dispatches `Event::COMPLETE` when its fetches have ended, whether or not they succeeded.
class Loadable : public platform::EventDispatcher {
public:
    virtual void load() = 0;
    [[nodiscard]] bool getIsLoaded() const { return _loaded; }

protected:
    using Parts = std::vector<Ref<Loadable>>;

    /// The records that must all be loaded for this one to be.
    [[nodiscard]] virtual Parts parts() const { return {}; }
    /// Whether a part that completes more than once is heard each time.
    [[nodiscard]] virtual bool keepsListening() const { return false; }

    /// Loads every part. Without any, it completes inside this call.
    void loadParts();
    /// Stops waiting for the parts that have been destroyed and removed.
    void forgetRemovedParts();
    void complete();
    /// Stops waiting for anything, and counts as not loaded.
    void unload();

    bool _loaded = false;

private:
    void start(const Parts& chosen);
    void onPartLoaded(platform::Event& event);
    void completeIfDone();

    /// Held here too, so that a part which is replaced while it loads still reports its end.
    Parts _awaited;
};

} // namespace zorbel::records
