// A node of the package tree: a package or an asset.
#pragma once

#include "assets/loaders/HoldingDispatcher.h"

namespace zorbel::assets {

/// A node has at most one parent, which owns it, and the two sides of the link always agree.
class IComposite : public HoldingDispatcher {
public:
    [[nodiscard]] Ref<IComposite> getParent() const { return _parent.lock(); }
    /// Leaves the old parent and joins the new one, if there is one.
    void setParent(const Ref<IComposite>& parent);

    [[nodiscard]] virtual std::vector<Ref<IComposite>> getChildren() const = 0;
    virtual void addChild(const Ref<IComposite>& child) = 0;
    virtual void removeChild(const Ref<IComposite>& child) = 0;

private:
    friend class AssetPackage;

    WeakRef<IComposite> _parent;
};

} // namespace zorbel::assets
