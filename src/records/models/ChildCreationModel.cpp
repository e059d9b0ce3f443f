#include "records/models/ChildCreationModel.h"

#include "platform/net/URLLoader.h"
#include "records/BaseModel.h"

namespace zorbel::records {

using namespace platform;

void ChildCreationFields::read(const RecordData& data) {
    data.require({{"id", "Child creation id missing!"},
                  {"cgId", "Child games id missing!"},
                  {"bytesUrl", "Child creation URL missing!"}});
    childCreationID = data.integer("id");
    childGamesID = data.integer("cgId");
    date = data.date("date");
    creationURL = data.givenText("bytesUrl");
    creationInfo = data.givenText("creationInfo");
}

void ChildCreationFields::release() {
    creationInfo = creationURL = std::nullopt;
    bytes.reset();
}

void ChildCreationModel::setCreationBytes(Bytes bytes) {
    _fields.bytes = std::make_shared<const Bytes>(std::move(bytes));
    _loaded = true;
}

void ChildCreationModel::load() {
    endFetch();
    _loader = create<URLLoader>(limits::PICTURE_FILE);
    _loader->addEventListener(Event::COMPLETE, this, &ChildCreationModel::onFetched);
    _loader->addEventListener(ErrorEvent::IO_ERROR, this, &ChildCreationModel::onFetchFailed);
    try {
        _loader->load(URLRequest(_fields.creationURL ? BaseModel::addressOf(*_fields.creationURL) : ""));
    } catch (const ArgumentError&) {
        _failure = post(weakCallback(this, &ChildCreationModel::onFetchFailed));
    }
}

void ChildCreationModel::destroy() {
    endFetch();
    unload();
    PlainRecord::destroy();
}

void ChildCreationModel::onFetched() {
    setCreationBytes(_loader->takeBytes());
    endFetch();
    complete();
}

void ChildCreationModel::onFetchFailed() {
    endFetch();
    complete();
}

void ChildCreationModel::endFetch() {
    _failure.cancel();
    _loader.reset();
}

} // namespace zorbel::records
