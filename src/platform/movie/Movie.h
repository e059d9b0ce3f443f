// A packed movie, read and checked. docs/movies.md describes the format.
#pragma once

#include "platform/core/Bytes.h"
#include "platform/display/MovieClip.h"
#include "platform/render/TextFormat.h"

#include <variant>

namespace zorbel::platform {

enum class Ease { Linear, In, Out, InOut, Back, Hold };

/// All there is to say about a child at one frame.
struct Key {
    int frame = 1;
    Pose pose;
    /// The frame on which a placed symbol is held; 0 for none.
    int heldFrame = 0;
    /// How the key is approached.
    Ease ease = Ease::Linear;
};

struct TextTemplate {
    std::string text;
    TextFormat format;
    TextBox box;
};

/// A child on a timeline.
struct Placement {
    std::variant<Ref<const Picture>, Ref<const Symbol>, TextTemplate> content;
    std::string name;
    int from = 1;
    int to = 1;
    Point pivot;
    std::optional<Rectangle> clip;
    bool follows = false;
    bool hitByBox = false;
    /// How it stands before the first key.
    Key placed;
    /// In the order of their frames.
    std::vector<Key> keys;

    [[nodiscard]] Key at(int frame) const;
};

struct Symbol {
    struct FrameEvent {
        int frame = 1;
        std::string type;
    };

    std::string name;
    int frames = 1;
    bool exported = false;
    std::vector<FrameLabel> labels;
    std::vector<int> stops;
    std::vector<FrameEvent> events;
    std::vector<Placement> placements;

    /// The frame that a label, or a text that reads as a number, stands for.
    [[nodiscard]] std::optional<int> findFrame(std::string_view frame) const;
};

struct Movie {
    struct FontFile {
        std::string family;
        Bytes bytes;
    };

    /// Throws an `Error` with the line and the reason when the movie is faulty. Movies may come from the network, so
    /// one whose symbols contain themselves, nest too deeply or multiply beyond reason is faulty too.
    static Movie parse(std::string_view text);

    /// Null for a library without one.
    Ref<const Symbol> root;
    std::vector<Ref<const Symbol>> symbols;
    std::vector<FontFile> fonts;
};

} // namespace zorbel::platform
