#pragma once
// A minimal element keyed by a name, cut like the element classes (a handle
// on one counted Impl) but with nothing else: enough to fill name-keyed maps
// before the package's own keyed class exists. It borrows the Variable class
// of the metamodel, so it conforms to what a map of Variables expects.

#include "model/pattern/ElementHandle.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/uuid/uuid.hpp>

#include <string>

namespace vel::test {

class Keyed : public pattern::ElementHandle<Keyed> {
public:
    class Impl;

    Keyed() noexcept = default;
    explicit Keyed(Impl* impl) noexcept;

    static qd::zero::meta::Class const& metaClass();

    // A new element in `model` carrying `name`.
    static Keyed create(qd::zero::Model const& model, std::u16string const& name);
    // The same, with a chosen identifier.
    static Keyed create(qd::zero::Model const& model, std::u16string const& name, boost::uuids::uuid const& id);
};

class Keyed::Impl : public qd::zero::ModelElement::Impl {
public:
    using Handle = Keyed;

    Impl(qd::zero::Model const& model, boost::uuids::uuid const& id);
    ~Impl() override;

    // The key of every map of Keyed elements.
    std::u16string const& getName() const noexcept { return name; }
    // Stores the name and tells nobody: a test re-keys (or forgets to) by hand.
    void rawSetName(std::u16string value) { name = std::move(value); }

    qd::zero::meta::Class getMetaClass() const override;

    std::u16string name;
};

} // namespace vel::test
