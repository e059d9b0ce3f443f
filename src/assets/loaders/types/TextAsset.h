// The assets that are made from a whole file in memory: bytes, text and XML.
#pragma once

#include "assets/loaders/Asset.h"
#include "platform/core/Limits.h"

namespace zorbel::platform {
class URLLoader;
}

namespace zorbel::assets {

/// Loads the file, and leaves it to a subclass to make the content from it. A file of more than its kind's limit fails.
class FileAsset : public Asset {
protected:
    FileAsset(Type type, std::string_view id, std::string_view url, std::size_t limit)
        : Asset(type, id, url), _limit(limit) {}

    /// May throw, which fails the asset with the reason.
    [[nodiscard]] virtual Content decode(platform::URLLoader& file) = 0;

private:
    void openLoader() override;
    void closeLoader() override;
    void onLoaded() override;

    std::size_t _limit;
    Ref<platform::URLLoader> _loader;
};

class ByteArrayAsset final : public FileAsset {
public:
    ByteArrayAsset(std::string_view id, std::string_view url) : FileAsset(TYPE_BYTE, id, url, limitOf(url)) {}

private:
    Content decode(platform::URLLoader& file) override;
};

class TextAsset final : public FileAsset {
public:
    TextAsset(std::string_view id, std::string_view url) : FileAsset(TYPE_TEXT, id, url, platform::limits::TEXT_FILE) {}

private:
    Content decode(platform::URLLoader& file) override;
};

class XmlAsset final : public FileAsset {
public:
    XmlAsset(std::string_view id, std::string_view url) : FileAsset(TYPE_XML, id, url, platform::limits::TEXT_FILE) {}

private:
    Content decode(platform::URLLoader& file) override;
};

} // namespace zorbel::assets
