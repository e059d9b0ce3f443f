// Art that never changes, and the list in which a frame names what it shows.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Pixels.h"

#include <string>

namespace zorbel::platform {

class Canvas;
struct GlowFilter;

class Picture {
public:
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    virtual ~Picture() = default;

    /// Unlike an address, it is never used again.
    [[nodiscard]] std::uint64_t id() const { return _id; }
    /// Nothing is painted outside.
    [[nodiscard]] virtual Rectangle bounds() const = 0;
    /// Whether a point within the bounds lies on the drawn shape.
    [[nodiscard]] virtual bool covers(Point /*point*/) const { return true; }
    /// Whether painting would leave no trace.
    [[nodiscard]] virtual bool isBlank() const { return false; }
    /// Whether it is one colour all over its bounds.
    [[nodiscard]] virtual bool isPlain() const { return false; }
    /// The pixels of a picture that is made of them, one to a unit.
    [[nodiscard]] virtual Ref<const Pixels> pixels() const { return nullptr; }
    virtual void paint(Canvas& canvas) const = 0;

protected:
    Picture();

private:
    std::uint64_t _id;
};

/// A clip whose edges are not those of the screen.
struct TiltedClip {
    Rectangle rectangle;
    /// From the screen to the rectangle's coordinates.
    Matrix fromScreen;

    bool operator==(const TiltedClip&) const = default;
};

/// One picture as it shows in one frame.
struct DrawItem {
    /// Tells which item of the frame before is the same thing. It is never followed.
    const void* owner = nullptr;
    Ref<const Picture> picture;
    Matrix matrix;
    double alpha = 1;
    std::optional<std::uint32_t> tint;
    std::optional<Rectangle> clip;
    std::vector<TiltedClip> tiltedClips;

    bool operator==(const DrawItem&) const = default;
};

/// Bottom first.
using DrawList = std::vector<DrawItem>;

/// Throws an `Error` with the reason when the SVG is malformed, has no view box or refers to anything outside itself.
[[nodiscard]] Ref<const Picture> makeSvgPicture(std::string svg);
[[nodiscard]] Ref<const Picture> makePixelPicture(Ref<const Pixels> pixels);
/// The halo round the content. Gives the previous one again when nothing about it has changed.
[[nodiscard]] Ref<const Picture> makeGlowPicture(DrawList content, const GlowFilter& glow,
                                                 const Ref<const Picture>& previous);

} // namespace zorbel::platform
