// Every displayed text, by locale, module and text id.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Xml.h"

#include <map>
#include <optional>

namespace zorbel::assets {

/// Whatever wants to be told that the current locale has changed.
class ILocalizable : public virtual platform::Object {
public:
    virtual void setLocale(std::string_view locale) = 0;
};

/// One module's texts, by id.
using ModuleTexts = std::map<std::string, std::string, std::less<>>;

/// Adds the `text` children of a `module` element, in place of any of the same ids.
void mergeTexts(const platform::Xml& module, ModuleTexts& texts);

/// Lookups answer for the current locale.
class LocalizationManager : public virtual foundation::IDestroy {
public:
    static constexpr std::string_view MODULE_DEFAULT = "defaultModule";

    /// "[missing[locale][module][id]]": what shows on screen in place of a missing translation.
    [[nodiscard]] static std::string missingText(std::string_view locale, std::string_view module, std::string_view id);

    [[nodiscard]] const std::string& getLocale() const { return _currentLocale; }
    /// Throws an `ArgumentError` when there are available locales and this is none of them.
    void setLocale(std::string_view locale);
    /// The versions of the files merged since the locale last changed, a line each.
    [[nodiscard]] const std::string& getVersion() const { return _currentVersion; }

    /// None means that every locale is accepted.
    [[nodiscard]] std::vector<std::string> getAvailableLocales() const { return _locales; }
    /// Drops every text, so it comes before any merge.
    void setAvailableLocales(std::vector<std::string> locales);

    [[nodiscard]] const std::string& getDefaultLocale() const { return _defaultLocale; }
    /// Throws an `ArgumentError` unless the locale is listed as available.
    void setDefaultLocale(std::string_view locale);
    [[nodiscard]] bool getIsCurrentLocaleDefault() const { return _currentLocale == _defaultLocale; }

    /// The text, or its `missingText`.
    [[nodiscard]] std::string getText(std::string_view id, std::string_view module = MODULE_DEFAULT) const;
    [[nodiscard]] std::optional<ModuleTexts> getAllTextsFromModule(std::string_view module = MODULE_DEFAULT) const;

    /// The localizable is not kept alive.
    void addLocalizable(const Ref<ILocalizable>& localizable);
    /// Merges a file of `texts`, `module` and `text` elements. A later merge wins, text by text.
    void setLocaleTextsFromXML(const platform::Xml& xml);

    [[nodiscard]] bool hasLocaleLoaded(std::string_view locale) const;
    /// Whether the text exists and is not empty; without an id, whether the module exists.
    [[nodiscard]] bool hasLocaleText(std::string_view module, std::string_view id = {}) const;
    /// Removes the text unless it is empty; without an id, the whole module.
    void removeLocaleText(std::string_view module, std::string_view id = {});

    /// Drops every text and the available locales. The current and the default locale stay.
    void reset();
    void destroy() override;

private:
    using Modules = std::map<std::string, ModuleTexts, std::less<>>;

    [[nodiscard]] bool isListed(std::string_view locale) const;
    [[nodiscard]] bool accepts(std::string_view locale) const { return _locales.empty() || isListed(locale); }
    [[nodiscard]] const ModuleTexts* findModule(std::string_view module) const;
    [[nodiscard]] const ModuleTexts* expectModule(std::string_view module) const;

    std::vector<std::string> _locales;
    std::vector<WeakRef<ILocalizable>> _localizables;
    std::string _currentLocale;
    std::string _currentVersion;
    std::string _defaultLocale;
    std::map<std::string, Modules, std::less<>> _localeTexts;
};

} // namespace zorbel::assets
