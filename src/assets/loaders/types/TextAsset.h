// The assets that are made from a whole file in memory: bytes, text and XML.
#pragma once

#include "assets/loaders/Asset.h"

namespace zorbel::platform {
class URLLoader;
}

namespace zorbel::assets {

/// Loads the file, and leaves it to a subclass to make the content from it.
class FileAsset : public Asset {
protected:
    using Asset::Asset;

    /// May throw, which fails the asset with the reason.
    [[nodiscard]] virtual Content decode(platform::URLLoader& file) = 0;

private:
    void openLoader() override;
    void closeLoader() override;
    void onLoaded() override;

    Ref<platform::URLLoader> _loader;
};

class ByteArrayAsset final : public FileAsset {
public:
    ByteArrayAsset(std::string_view id, std::string_view url) : FileAsset(TYPE_BYTE, id, url) {}

private:
    Content decode(platform::URLLoader& file) override;
};

class TextAsset final : public FileAsset {
public:
    TextAsset(std::string_view id, std::string_view url) : FileAsset(TYPE_TEXT, id, url) {}

private:
    Content decode(platform::URLLoader& file) override;
};

class XmlAsset final : public FileAsset {
public:
    XmlAsset(std::string_view id, std::string_view url) : FileAsset(TYPE_XML, id, url) {}

private:
    Content decode(platform::URLLoader& file) override;
};

} // namespace zorbel::assets
