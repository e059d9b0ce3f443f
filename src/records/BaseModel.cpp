/*
 * Holds the root address for pictures, and finds the id by which a record accepts or refuses newer
 * data.
 */
#include "records/BaseModel.h"

#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

namespace zorbel::records {

using namespace platform;

namespace {

struct PictureServer {
    std::string root;
};

} // namespace

std::string& BaseModel::ROOT_URL() {
    return instance<PictureServer>().root;
}

std::string BaseModel::addressOf(std::string_view path) {
    return ROOT_URL().empty() ? std::string() : ROOT_URL() + std::string(path);
}

std::string BaseModel::trimString(std::string_view text) {
    // Line feeds go first, yet "\r\n" still ends as a single blank.
    return replaceAll(replaceAll(text, "\n", " "), "\r", "");
}

void BaseModel::update(const RecordData& data) {
    // A record whose id is still 0 refuses data with a real id too.
    if (idIn(data) != _id) {
        throw Error("Mismatch!");
    }
    if (data.isXml()) {
        initFromXML(data);
    } else {
        initFromObject(data);
    }
}

int BaseModel::idIn(const RecordData& source) {
    int id = 0;
    for (const auto& name : split(ID_ATTRIBUTE_NAMES, ",")) {
        // With ID 0, id 7 and Id 9 the result is 7.
        id = id > 0 ? id : source.integer(name);
    }
    return id;
}

} // namespace zorbel::records
