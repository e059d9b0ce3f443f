/*
 * Loads a whole file through a size-limited loader, then lets the subclass's decode turn it into
 * bytes, text or XML.
 */
#include "assets/loaders/types/TextAsset.h"

#include "platform/net/URLLoader.h"

namespace zorbel::assets {

using namespace platform;

void FileAsset::openLoader() {
    _loader = create<URLLoader>(_limit);
    addListeners(_loader);
    _loader->load(URLRequest(url()));
}

void FileAsset::closeLoader() {
    if (const auto loader = std::exchange(_loader, nullptr)) {
        loader->close();
    }
}

void FileAsset::onLoaded() {
    // The loader itself stays in the member, because decode takes only its data; closeLoader lets
    // go of it.
    complete(decode(*_loader));
}

Content ByteArrayAsset::decode(URLLoader& file) {
    return std::make_shared<const Bytes>(file.takeBytes());
}

Content TextAsset::decode(URLLoader& file) {
    return file.text();
}

Content XmlAsset::decode(URLLoader& file) {
    return Xml::parse(file.text());
}

} // namespace zorbel::assets
