// Text formats by id, and their use on text fields.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/core/Xml.h"
#include "platform/render/Font.h"
#include "platform/render/TextFormat.h"

#include <map>
#include <optional>
#include <variant>

namespace zorbel::platform {
class TextField;
} // namespace zorbel::platform

namespace zorbel::assets {

class FontManager : public virtual foundation::IDestroy {
public:
    using Format = Ref<const platform::TextFormat>;
    using Formats = std::map<std::string, Format, std::less<>>;
    /// A format's id, or the very object that was registered: an equal one will not do.
    using IdOrFormat = std::variant<std::string_view, Format>;

    /// Replaces a format of the same id. One that no embedded font matches is registered with a warning.
    void registerFormat(std::string_view formatId, const Format& format);
    /// A format that is registered under several ids loses only the first.
    void unregisterFormat(const IdOrFormat& which);
    void clearRegisteredFormats() { _registeredFormats.clear(); }
    [[nodiscard]] bool isFormatRegistered(const IdOrFormat& which) const { return !!getRegisteredFormat(which); }
    /// Null when it is not registered.
    [[nodiscard]] Format getRegisteredFormat(const IdOrFormat& which) const;
    [[nodiscard]] Formats getRegisteredFormats() const { return _registeredFormats; }
    /// Each child element is a format: `id`, `face` and, if wanted, `size`, `color`, `bold`, `italic` and `underline`.
    void parseAndRegisterFormatsFromXml(const platform::Xml& xmlFormats);

    // These throw an `ArgumentError` for a format that is not registered. Without one the field's default is used.

    void tfSetDefaultFormat(platform::TextField& field, const IdOrFormat& which) const;
    void tfSetText(platform::TextField& field, std::string_view text,
                   const std::optional<IdOrFormat>& which = {}) const;
    /// Formats only what it appends.
    void tfAppendText(platform::TextField& field, std::string_view text,
                      const std::optional<IdOrFormat>& which = {}) const;

    void destroy() override { clearRegisteredFormats(); }

protected:
    /// The first embedded font of the format's name and style.
    [[nodiscard]] virtual std::optional<platform::Font> findMatchingFont(const platform::TextFormat& format) const;
    /// The format, for the log.
    [[nodiscard]] virtual std::string describe(const platform::TextFormat& format) const;

private:
    [[nodiscard]] Formats::const_iterator find(const IdOrFormat& which) const;
    [[nodiscard]] platform::TextFormat formatFor(const platform::TextField& field,
                                                 const std::optional<IdOrFormat>& which) const;

    Formats _registeredFormats;
};

} // namespace zorbel::assets
