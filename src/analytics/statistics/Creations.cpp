#include "analytics/statistics/Creations.h"

#include "analytics/Attempt.h"
#include "analytics/statistics/GameDataHelper.h"
#include "platform/codec/Jpeg.h"
#include "platform/core/Json.h"
#include "platform/render/Pixels.h"

#include <fmt/core.h>

namespace zorbel::analytics {

using namespace platform;

namespace {

constexpr std::string_view FOLDER = "pellora";
constexpr std::string_view LIST = GameDataHelper::CREATIONS_TAG;
constexpr int JPEG_QUALITY = 100;

File indexFile() {
    return Creations::folder().resolvePath("creations.obj");
}

/// The index decides what is uploaded, so it must not be able to name any other file.
File pictureAt(std::string_view path) {
    auto file = File::documentsDirectory().resolvePath(path);
    if (!Creations::folder().contains(file)) {
        throw IOError(fmt::format("The picture {} lies outside {}", path, FOLDER));
    }
    return file;
}

} // namespace

File Creations::folder() {
    return File::documentsDirectory().resolvePath(FOLDER);
}

void Creations::add(const Pixels& picture) {
    readIndex();
    const auto path = freePath();
    pictureAt(path).write(encodeJpeg(picture.data(), picture.width(), picture.height(), JPEG_QUALITY));
    auto list = _index.get(LIST).elements();
    list.emplace_back(path);
    _index[LIST] = std::move(list);
    indexFile().write(toJson(_index), limits::STATISTICS_FILE);
}

std::optional<Bytes> Creations::oldest() {
    if (_index.isNull()) {
        readIndex();
    }
    for (auto* const list = paths(); list && !list->empty(); dropOldest()) {
        Bytes picture;
        if (attempt([&] { picture = pictureAt(list->front().toText()).readBytes(limits::PICTURE_FILE); })) {
            return picture;
        }
    }
    return std::nullopt;
}

void Creations::dropOldest() {
    if (auto* const list = paths(); list && !list->empty()) {
        list->erase(list->begin());
        indexFile().write(toJson(_index), limits::STATISTICS_FILE);
    }
}

void Creations::readIndex() {
    const auto file = indexFile();
    if (!file.exists()) {
        file.write("{}");
    }
    auto index = parseJson(file.readText(limits::STATISTICS_FILE));
    if (!index.is<Dictionary>() || !(index.get(LIST).isNull() || index.get(LIST).is<Array>())) {
        throw Error(fmt::format("{} holds no list of pictures", file.nativePath()));
    }
    _index = std::move(index);
}

Array* Creations::paths() {
    return _index.get(LIST).isNull() ? nullptr : _index[LIST].getIf<Array>();
}

std::string Creations::freePath() const {
    const auto stem = fmt::format("{}/{}/{}", FOLDER, _gameID, Date::now().format("yyyyMMddHHmmss"));
    auto path = stem + ".jpg";
    for (int number = 2; pictureAt(path).exists(); ++number) {
        path = fmt::format("{}-{}.jpg", stem, number);
    }
    return path;
}

} // namespace zorbel::analytics
