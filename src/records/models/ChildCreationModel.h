// A picture that a child has made in a game.
#pragma once

#include "platform/core/Runtime.h"
#include "records/Record.h"
#include "records/pictures/Avatar.h"
#include "records/pictures/Loadable.h"

namespace zorbel::platform {
class URLLoader;
}

namespace zorbel::records {

struct ChildCreationFields : PlainFields {
    int childCreationID = 0;
    int childGamesID = 0;
    Text creationURL;
    Text creationInfo;
    OptionalDate date;
    /// Never changed in place, so clones can share them.
    Ref<const platform::Bytes> bytes;

    void read(const RecordData& data);
    void release();
};

/// Its file and the picture shown in holders are loaded separately.
class ChildCreationModel final : public PlainRecord<ChildCreationModel, ChildCreationFields>, public Loadable {
public:
    using PlainRecord::PlainRecord;

    [[nodiscard]] int getChildCreationID() const { return _fields.childCreationID; }
    [[nodiscard]] int getChildGamesID() const { return _fields.childGamesID; }
    [[nodiscard]] const Text& getCreationURL() const { return _fields.creationURL; }
    void setCreationURL(Text creationURL) { _fields.creationURL = std::move(creationURL); }
    [[nodiscard]] const Text& getCreationInfo() const { return _fields.creationInfo; }
    void setCreationInfo(Text creationInfo) { _fields.creationInfo = std::move(creationInfo); }
    [[nodiscard]] OptionalDate getDate() const { return _fields.date; }

    /// Empty when there are none.
    [[nodiscard]] platform::Bytes getCreationBytes() const {
        return _fields.bytes ? *_fields.bytes : platform::Bytes();
    }
    /// The creation then counts as loaded.
    void setCreationBytes(platform::Bytes bytes);
    /// Whether it holds bytes. `getIsLoaded` is also true after a fetch that failed.
    [[nodiscard]] bool isLoaded() const { return _fields.bytes && !_fields.bytes->empty(); }

    /// Fetches the file, in place of a fetch that is running. A failure leaves the bytes as they were.
    void load() override;
    Ref<platform::Loader> loadAvatar(const Ref<platform::DisplayObjectContainer>& holder, int width, int height,
                                     int priority = Avatar::ON_TOP) {
        return _avatar->show({holder, width, height, priority}, _fields.creationURL);
    }

    void destroy() override;

private:
    void completeClone(ChildCreationModel& copy) const override { copy._loaded = _loaded; }
    void onFetched();
    void onFetchFailed();
    void endFetch();

    Ref<platform::URLLoader> _loader;
    platform::Timeout _failure;
    Ref<Avatar> _avatar = create<Avatar>();
};

} // namespace zorbel::records
