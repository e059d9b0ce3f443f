#include "platform/render/Renderer.h"

#include "platform/render/Compositor.h"

#include <algorithm>
#include <cmath>

namespace zorbel::platform {
namespace {

/// After so many frames without moving, a layer gets the sharpest raster again.
constexpr int FRAMES_TO_REST = 20;
/// Of the cache's work, a frame spends so much on rasters that could wait, and so much on rasters for later. The rest
/// waits.
constexpr std::int64_t SPARE_WORK_PER_FRAME = 300'000;
constexpr std::int64_t PREPARING_PER_FRAME = 500'000;
/// What fades in can wait for its raster, unnoticed, while it is fainter than this.
constexpr double FAINT = 0.3;
constexpr unsigned FRAMES_BETWEEN_SWEEPS = 15;

/// Whether the item has an extent, and one that arithmetic can still place to a pixel.
bool isDrawable(const DrawItem& item) {
    constexpr double FAR = 1e7;
    const Rectangle shown = item.matrix.apply(item.picture->bounds());
    const double reach = std::abs(shown.x) + std::abs(shown.y) + shown.width + shown.height + std::abs(item.matrix.tx) +
                         std::abs(item.matrix.ty);
    return reach < FAR && shown.width > 0.01 && shown.height > 0.01 && item.matrix.inverted();
}

} // namespace

/// The parts of the screen to draw anew, as a few boxes.
class Renderer::Damage {
public:
    void add(PixelBox box) {
        if (box.isEmpty()) {
            return;
        }
        const auto joins = [&](const PixelBox& other) {
            return _boxes.size() >= MAX_BOXES || box.united(other).area() <= box.area() + other.area() + COST_OF_A_BOX;
        };
        for (auto other = std::ranges::find_if(_boxes, joins); other != _boxes.end();
             other = std::ranges::find_if(_boxes, joins)) {
            box = box.united(*other);
            _boxes.erase(other);
        }
        _boxes.push_back(box);
    }

    [[nodiscard]] std::vector<PixelBox> take() { return std::move(_boxes); }

private:
    static constexpr std::size_t MAX_BOXES = 48;
    /// In pixels.
    static constexpr std::int64_t COST_OF_A_BOX = 1000;

    std::vector<PixelBox> _boxes;
};

void Renderer::drawOver(const PixelView& target, const DrawList& list) {
    RasterCache cache;
    Compositor compositor(target);
    for (const auto& item : list) {
        const Stamp stamp = isDrawable(item) ? restingStamp(item, target.box()) : Stamp();
        if (!stamp.box.isEmpty()) {
            compositor.blend(stamp, cache.fetch(stamp.key, item.picture), stamp.box);
        }
    }
}

std::vector<PixelBox> Renderer::draw(const PixelView& target, DrawList list, std::uint32_t background) {
    if (target.box() != _screen) {
        resize(target.box());
    }
    if (++_frameCount % FRAMES_BETWEEN_SWEEPS == 0) {
        sweep();
    }
    Damage damage;
    if (_invalid) {
        damage.add(_screen);
    }
    replaceLayers(std::move(list), damage);
    _invalid = false;
    auto areas = damage.take();
    const std::int64_t workBefore = _cache.work();
    Compositor compositor(target);
    for (const auto& area : areas) {
        redraw(compositor, area, background);
    }
    prepare(workBefore + PREPARING_PER_FRAME);
    return areas;
}

void Renderer::sweep() {
    _cache.dropOrphans();
    // What rests is seldom drawn, yet all of it may be needed in one frame.
    for (const auto& layer : _layers) {
        _cache.keep(layer.stamp.key);
    }
}

void Renderer::resize(const PixelBox& screen) {
    constexpr std::int64_t SCREENS_CACHED = 5;
    constexpr std::int64_t SMALLEST_SCREEN = std::int64_t{1280} * 720;
    _screen = screen;
    _layers.clear();
    _cache.setBudget(std::max(screen.area(), SMALLEST_SCREEN) * SCREENS_CACHED * sizeof(std::uint32_t));
    invalidate();
}

Renderer::Layer Renderer::newLayer(DrawItem item) const {
    Stamp stamp = restingStamp(item, _screen);
    // What appears on a moving thing, as an eyelid on a face, will move too: a raster of its very pose would be wasted.
    const Layer* const below = _layers.empty() ? nullptr : &_layers.back();
    if (below && below->stillFrames == 0 && !below->stamp.box.intersection(stamp.box).isEmpty()) {
        stamp = sharedStamp(item, _screen);
        return {std::move(item), std::move(stamp), 0};
    }
    return {std::move(item), std::move(stamp), FRAMES_TO_REST};
}

Renderer::Layer Renderer::nextLayer(DrawItem item, const Layer& last) {
    if (item == last.item && last.stillFrames == FRAMES_TO_REST) {
        return {std::move(item), last.stamp, FRAMES_TO_REST, last.prepared};
    }
    int stillFrames = item.matrix == last.item.matrix ? std::min(last.stillFrames + 1, FRAMES_TO_REST) : 0;
    const bool comesToRest = stillFrames == FRAMES_TO_REST && last.stillFrames < FRAMES_TO_REST;
    Stamp stamp = comesToRest       ? restingStamp(item, _screen)
                  : stillFrames > 0 ? unmovedStamp(item, _screen, last.stamp)
                                    : movingStamp(item, _screen, last.stamp.key);
    if (stamp.key != last.stamp.key && !stamp.box.isEmpty() && !afford(stamp.key)) {
        if (comesToRest) {
            stamp = unmovedStamp(item, _screen, last.stamp);
            --stillFrames;
        } else {
            stamp = makeshiftStamp(item, _screen, last.stamp.key).value_or(stamp);
        }
    }
    return {std::move(item), std::move(stamp), stillFrames, last.prepared};
}

bool Renderer::afford(const RasterKey& key) {
    const std::int64_t cost = _cache.costOf(key);
    if (cost > 0 && _spareWork <= 0) {
        return false;
    }
    _spareWork -= cost;
    return true;
}

void Renderer::replaceLayers(DrawList list, Damage& damage) {
    std::erase_if(list, [](const DrawItem& item) { return !isDrawable(item); });
    const auto old = std::exchange(_layers, {});
    std::unordered_map<const void*, const Layer*> byOwner(old.size());
    for (const auto& layer : old) {
        byOwner.emplace(layer.item.owner, &layer);
    }
    _layers.reserve(list.size());
    _spareWork = SPARE_WORK_PER_FRAME;
    // The layers that stay as they were must also keep their order. All others are damage, where they were and are.
    std::size_t passed = 0;
    const auto passTo = [&](std::size_t end) {
        for (; passed < end; ++passed) {
            damage.add(old[passed].stamp.box);
        }
    };
    for (auto& item : list) {
        const auto found = byOwner.find(item.owner);
        const Layer* const last = found == byOwner.end() ? nullptr : found->second;
        const bool continues = last && last->item.picture == item.picture && last->item.tint == item.tint;
        const Layer& layer =
            _layers.emplace_back(continues ? nextLayer(std::move(item), *last) : newLayer(std::move(item)));
        if (!last && !_invalid && layer.item.alpha < FAINT && !afford(layer.stamp.key)) {
            _layers.pop_back();
            continue;
        }
        if (continues && last >= old.data() + passed && layer.stamp == last->stamp) {
            passTo(last - old.data());
            ++passed;
        } else {
            damage.add(layer.stamp.box);
        }
    }
    passTo(old.size());
}

void Renderer::redraw(Compositor& compositor, const PixelBox& area, std::uint32_t background) {
    const auto hidesAllBelow = [&](const Layer& layer) {
        const Stamp& stamp = layer.stamp;
        return stamp.box.intersection(area) == area && stamp.hides(area, _cache.fetch(stamp.key, layer.item.picture));
    };
    const auto cover = std::find_if(_layers.rbegin(), _layers.rend(), hidesAllBelow);
    if (cover == _layers.rend()) {
        compositor.fill(area, background);
    }
    for (auto layer = cover == _layers.rend() ? _layers.begin() : std::prev(cover.base()); layer != _layers.end();
         ++layer) {
        if (!layer->stamp.box.intersection(area).isEmpty()) {
            compositor.blend(layer->stamp, _cache.fetch(layer->stamp.key, layer->item.picture), area);
        }
    }
}

void Renderer::prepare(std::int64_t workLimit) {
    // That takes in the next page, or sliding to it would begin with a stutter.
    const Rectangle nearby = _screen.toRectangle().inflated(_screen.width() / 2.0);
    _preparing = false;
    for (auto& [item, stamp, stillFrames, prepared] : _layers) {
        if (prepared || !item.matrix.apply(item.picture->bounds()).intersects(nearby)) {
            continue;
        }
        if (_cache.work() >= workLimit && _cache.costOf(stamp.key) > 0) {
            _preparing = true;
            return;
        }
        std::ignore = _cache.fetch(stamp.key, item.picture);
        prepared = true;
    }
}

} // namespace zorbel::platform
