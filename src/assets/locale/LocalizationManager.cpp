/*
 * Keeps texts by locale, module and id, and tells its registered objects when the locale changes.
 * XML packs are merged into the table, and lookups read only the current locale's part of it, so
 * they follow setLocale at once. The available locales have to be set before texts are loaded,
 * because setting them empties the table.
 */
#include "assets/locale/LocalizationManager.h"

#include "foundation/logging/Logger.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace zorbel::assets {

using namespace platform;

namespace {

auto logger() {
    return foundation::LogFactory::getLogger("LOCALIZATION_MANAGER");
}

std::string unsupported(std::string_view locale) {
    return "Unsupported locale [" + std::string(locale) + "]";
}

/// The map's value of that key, or null.
template <class Map>
auto* lookUp(Map* map, std::string_view key) {
    using Pointer = decltype(&map->begin()->second);
    // A null map gives null, so lookups can be nested as in findModule. A pointer that is found is
    // good until its entry is erased.
    if (!map) {
        return Pointer();
    }
    const auto found = map->find(key);
    return found == map->end() ? Pointer() : &found->second;
}

} // namespace

std::string LocalizationManager::missingText(std::string_view locale, std::string_view module, std::string_view id) {
    return fmt::format("[missing[{}][{}][{}]]", locale, module, id);
}

void LocalizationManager::setLocale(std::string_view locale) {
    if (!accepts(locale)) {
        throw ArgumentError(unsupported(locale));
    }
    // Choosing the current locale again notifies nobody and keeps the version list.
    if (locale == _currentLocale) {
        return;
    }
    // A localizable may drop the last reference to this manager while it is being told.
    const auto pinned = refTo(this);
    _currentLocale = locale;
    _currentVersion.clear();
    // The loop runs over a copy, since a localizable may register another during the call. Those
    // that have died are skipped.
    for (const auto& weak : std::vector(_localizables)) {
        if (const auto localizable = weak.lock()) {
            localizable->setLocale(_currentLocale);
        }
    }
}

void LocalizationManager::setAvailableLocales(std::vector<std::string> locales) {
    // The table is emptied, but the current and default locales stay as they were.
    reset();
    _locales = std::move(locales);
    for (const auto& locale : _locales) {
        // Each listed locale starts with an empty set of modules: it is known to expectModule, yet
        // hasLocaleLoaded stays false until a pack adds a module.
        _localeTexts.try_emplace(locale);
    }
}

void LocalizationManager::setDefaultLocale(std::string_view locale) {
    if (!isListed(locale)) {
        throw ArgumentError(unsupported(locale));
    }
    _defaultLocale = locale;
}

std::string LocalizationManager::getText(std::string_view id, std::string_view module) const {
    const auto* text = lookUp(expectModule(module), id);
    // A missing text never throws. For locale "en", module "menu" and id "title" the result is
    // "[missing[en][menu][title]]". A text that exists but is empty is returned empty.
    return text ? *text : missingText(_currentLocale, module, id);
}

std::optional<ModuleTexts> LocalizationManager::getAllTextsFromModule(std::string_view module) const {
    const auto* texts = expectModule(module);
    return texts ? std::optional(*texts) : std::nullopt;
}

void LocalizationManager::addLocalizable(const Ref<ILocalizable>& localizable) {
    const auto isIt = [&](const auto& known) { return known.lock() == localizable; };
    // The null check has to come first, because a dead entry locks to null and would match. An
    // object already known is not added twice.
    if (localizable && std::ranges::none_of(_localizables, isIt)) {
        _localizables.push_back(localizable);
    }
}

void LocalizationManager::setLocaleTextsFromXML(const Xml& xml) {
    // Versions pile up across packs: "1" and then "2" give two lines, "1;" and "2;". setLocale
    // starts the list afresh.
    _currentVersion += xml.attribute("version") + ";\n";
    for (const auto& texts : xml.children("texts")) {
        const auto& locale = texts.attribute("locale");
        if (!accepts(locale)) {
            logger()->error("{} - the parsing will skip this language!", unsupported(locale));
            continue;
        }
        auto& modules = _localeTexts[locale];
        for (const auto& module : texts.children("module")) {
            const auto& id = module.attribute("id");
            // A module without an id goes into MODULE_DEFAULT. A module that is already there is
            // added to, so several packs can fill it.
            mergeTexts(module, modules[id.empty() ? std::string(MODULE_DEFAULT) : id]);
        }
    }
}

bool LocalizationManager::hasLocaleLoaded(std::string_view locale) const {
    const auto* modules = lookUp(&_localeTexts, locale);
    return modules && !modules->empty();
}

bool LocalizationManager::hasLocaleText(std::string_view module, std::string_view id) const {
    const auto* texts = findModule(module);
    // An empty id asks about the module as a whole. With an id, an empty text counts as absent,
    // although getText would return it.
    if (id.empty()) {
        return texts != nullptr;
    }
    const auto* text = lookUp(texts, id);
    return text && !text->empty();
}

void LocalizationManager::removeLocaleText(std::string_view module, std::string_view id) {
    // Past this check the current locale and the module are known to exist, so the index below
    // adds nothing and lookUp cannot give null.
    if (!hasLocaleText(module, id)) {
        return;
    }
    auto& modules = _localeTexts[_currentLocale];
    // An empty id removes the whole module.
    if (id.empty()) {
        modules.erase(std::string(module));
    } else {
        lookUp(&modules, module)->erase(std::string(id));
    }
}

void LocalizationManager::reset() {
    _localeTexts.clear();
    _locales.clear();
}

void LocalizationManager::destroy() {
    reset();
    _localizables.clear();
}

bool LocalizationManager::isListed(std::string_view locale) const {
    return std::ranges::find(_locales, locale) != _locales.end();
}

const ModuleTexts* LocalizationManager::findModule(std::string_view module) const {
    return lookUp(lookUp(&_localeTexts, _currentLocale), module);
}

const ModuleTexts* LocalizationManager::expectModule(std::string_view module) const {
    // This only logs, and the search goes on, so a missing locale leaves two lines: one for the
    // package and one for the module.
    if (!_localeTexts.contains(_currentLocale)) {
        logger()->error("Missing language package[{}]", _currentLocale);
    }
    const auto* texts = findModule(module);
    if (!texts) {
        logger()->error("Missing language module[{}][{}]", _currentLocale, module);
    }
    return texts;
}

void mergeTexts(const Xml& module, ModuleTexts& texts) {
    for (const auto& text : module.children("text")) {
        // A text without an id is skipped. A known id is overwritten, so the pack that was loaded
        // last wins.
        if (const auto& id = text.attribute("id"); !id.empty()) {
            texts[id] = trim(text.text());
        }
    }
}

} // namespace zorbel::assets
