#include "platform/display/TextField.h"

#include "platform/core/Text.h"
#include "platform/core/Xml.h"
#include "platform/display/Html.h"
#include "platform/render/TextPicture.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

std::string cleaned(std::string_view text) {
    return replaceAll(replaceAll(makeValidUtf8(text), "\r\n", "\n"), "\r", "\n");
}

int characterCount(std::string_view text) {
    return static_cast<int>(toCodePoints(text).size());
}

} // namespace

std::string TextField::text() const {
    std::string text;
    for (const auto& run : _runs) {
        text += run.text;
    }
    return text;
}

void TextField::setText(std::string_view text) {
    setRuns({{cleaned(text), _defaultFormat}});
}

void TextField::appendText(std::string_view text) {
    auto runs = _runs;
    runs.push_back({cleaned(text), runs.empty() ? _defaultFormat : runs.back().format});
    setRuns(std::move(runs));
}

void TextField::setFormattedText(std::vector<TextRun> runs) {
    for (auto& run : runs) {
        run.text = cleaned(run.text);
    }
    setRuns(std::move(runs));
}

int TextField::length() const {
    return characterCount(text());
}

std::string TextField::htmlText() const {
    return _html ? *_html : escapeXml(text());
}

void TextField::setHtmlText(std::string_view html) {
    setRuns(parseHtml(cleaned(html), _defaultFormat));
    _html = html;
}

void TextField::setDefaultTextFormat(TextFormat format) {
    _defaultFormat = std::move(format);
    _layout = nullptr;
}

TextFormat TextField::getTextFormat(int index) const {
    for (const auto& run : _runs) {
        const int count = characterCount(run.text);
        if (index >= 0 && index < count) {
            return run.format;
        }
        index -= count;
    }
    return _defaultFormat;
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    std::vector<TextRun> runs;
    int offset = 0;
    for (const auto& run : _runs) {
        const std::u32string characters = toCodePoints(run.text);
        const int count = static_cast<int>(characters.size());
        const int from = std::clamp(begin - offset, 0, count);
        const int to = end < 0 ? count : std::clamp(end - offset, from, count);
        runs.push_back({fromCodePoints(characters.substr(0, from)), run.format});
        runs.push_back({fromCodePoints(characters.substr(from, to - from)), format});
        runs.push_back({fromCodePoints(characters.substr(to)), run.format});
        offset += count;
    }
    setRuns(std::move(runs));
}

void TextField::setTextColor(std::uint32_t color) {
    _defaultFormat.color = color;
    auto runs = _runs;
    for (auto& run : runs) {
        run.format.color = color;
    }
    setRuns(std::move(runs));
}

void TextField::setRuns(std::vector<TextRun> runs) {
    std::vector<TextRun> joined;
    for (auto& run : runs) {
        if (!joined.empty() && joined.back().format == run.format) {
            joined.back().text += run.text;
        } else if (!run.text.empty()) {
            joined.push_back(std::move(run));
        }
    }
    _html.reset();
    // Code may write the same text on every frame; that must cost no new picture.
    if (joined != _runs) {
        _runs = std::move(joined);
        _layout = nullptr;
    }
}

double TextField::textWidth() const {
    return layout()->textBounds().width;
}

double TextField::textHeight() const {
    return _runs.empty() ? 0 : layout()->textBounds().height;
}

int TextField::numLines() const {
    return layout()->lineCount();
}

Rectangle TextField::caretAt(int index) const {
    return layout()->caretAt(index);
}

int TextField::indexAt(Point point) const {
    return layout()->indexAt(point);
}

TextBox& TextField::boxToChange() {
    _layout = nullptr;
    return _box;
}

void TextField::setWidth(double width) {
    if (const double own = width / std::abs(scaleX()); std::isfinite(own) && own >= 0) {
        boxToChange().width = own;
    }
}

void TextField::setHeight(double height) {
    if (const double own = height / std::abs(scaleY()); std::isfinite(own) && own >= 0) {
        boxToChange().height = own;
    }
}

const Ref<const TextPicture>& TextField::layout() const {
    if (!_layout) {
        _layout = create<TextPicture>(_runs.empty() ? std::vector<TextRun>{{"", _defaultFormat}} : _runs, _box);
    }
    return _layout;
}

Ref<const Picture> TextField::picture() const {
    if (_runs.empty() && !_box.background && !_box.border) {
        return nullptr;
    }
    return layout();
}

Rectangle TextField::ownBounds() const {
    return _box.autoSize == TextFieldAutoSize::None ? Rectangle{0, 0, _box.width, _box.height} : layout()->box();
}

} // namespace zorbel::platform
