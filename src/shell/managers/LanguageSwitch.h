// The road from a tap on a language to the shell shown again in that language.
#pragma once

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace zorbel::assets {
class AssetManager;
} // namespace zorbel::assets

namespace zorbel::shell {

/// The ids of the language's packs that are not installed, in the order in which they are downloaded.
[[nodiscard]] std::vector<std::string> missingPacks(const assets::AssetManager& assets, const std::string& language);

/// A request replaces one that is still loading.
class LanguageSwitch final : public virtual platform::Object {
public:
    explicit LanguageSwitch(Ref<assets::AssetManager> assetManager) : _assetManager(std::move(assetManager)) {}

    /// Missing packs are downloaded first: behind the parental gate, unless there is no language yet to ask in.
    void switchLanguage(const std::string& language);
    /// Gives up a current language that cannot be shown, which leaves the app as at its first start.
    /// Packs that claim to be installed are damaged, then, and no longer count.
    void abandonLanguage();

private:
    void downloadLanguage(const std::string& language);
    void onComplete(const std::string& language);
    void removeLocalePackages();
    void registerLocalePackages();
    void onNewLangCompleted();

    const Ref<assets::AssetManager> _assetManager;
};

} // namespace zorbel::shell
