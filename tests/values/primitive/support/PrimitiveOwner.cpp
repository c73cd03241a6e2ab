/*
 * Keeps three primitive collections for one model element and saves and restores their values for
 * undo. copyValue finds a live collection by its property index and puts an owner-less copy into
 * the Storage, and copyStateFromStorage looks up the same index and copies the values back. The
 * index is the key in both directions, so the three properties need distinct ones.
 */
#include "tests/values/primitive/support/PrimitiveOwner.hpp"

#include "model/pattern/Creation.hpp"

#include "qd/zero/meta/Property.hpp"

namespace kor::test {

namespace zero = qd::zero;

namespace {

template <class Collection>
std::unique_ptr<Collection> make(zero::ModelElementImpl* owner, zero::meta::Property const& property)
{
    return std::make_unique<Collection>(zero::ModelElement::CollectionPrivateTag(), owner, property.getImpl());
}

// An owner-less collection of the same kind as `live`, holding a copy of its values.
std::unique_ptr<zero::AbstractPrimitiveCollection> detachedCopy(zero::AbstractPrimitiveCollection const& live)
{
    std::unique_ptr<zero::AbstractPrimitiveCollection> copy;
    zero::meta::Property const& property = live.getCollectionProperty();
    // make needs the concrete type at compile time, hence the casts. Whatever is neither sequence
    // type is taken for a ShadeSet, so a further kind of collection needs a branch of its own
    // before the else.
    if (dynamic_cast<IntegerSequence const*>(&live)) {
        copy = make<IntegerSequence>(nullptr, property);
    } else if (dynamic_cast<ShadeSequence const*>(&live)) {
        copy = make<ShadeSequence>(nullptr, property);
    } else {
        copy = make<ShadeSet>(nullptr, property);
    }
    copy->copyContents(live);
    return copy;
}

} // namespace

PrimitiveOwnerImpl::PrimitiveOwnerImpl(zero::Model const& model, boost::uuids::uuid const& id,
                                       OwnerProperties const& properties)
    : zero::ModelElementImpl(model.getImpl(), id),
      m_numbers(make<IntegerSequence>(this, properties.numbers)),
      m_shades(make<ShadeSequence>(this, properties.shades)),
      m_shadeSet(make<ShadeSet>(this, properties.shadeSet))
{
}

PrimitiveOwnerImpl::~PrimitiveOwnerImpl()
{
    // Called from the destructor body, while the three collections still exist; members are
    // destroyed only after it.
    vel::pattern::markDeleting(*this);
}

zero::AbstractPrimitiveCollection* PrimitiveOwnerImpl::collectionAt(std::uint64_t index) const noexcept
{
    using Collection = zero::AbstractPrimitiveCollection*;
    for (Collection each : {Collection(m_numbers.get()), Collection(m_shades.get()), Collection(m_shadeSet.get())}) {
        if (each->getCollectionProperty()->getIndex() == index) {
            return each;
        }
    }
    return nullptr;
}

zero::ModelElementImpl::Storage* PrimitiveOwnerImpl::createStorage() const
{
    return new Storage(identifier(), getModel(), getMetaClass(), 4);
}

void PrimitiveOwnerImpl::copyValue(zero::ModelElementImpl::Storage* storage, std::uint64_t index) const
{
    // An index that none of the collections has leaves the storage as it is.
    if (zero::AbstractPrimitiveCollection const* live = collectionAt(index)) {
        static_cast<Storage*>(storage)->old[index] = detachedCopy(*live);
    }
}

void PrimitiveOwnerImpl::copyStateFromStorage(zero::ModelElementImpl::Storage* storage)
{
    for (auto const& [index, old] : static_cast<Storage const*>(storage)->old) {
        // copyValue adds an index only after collectionAt has found it, which is why the result is
        // used here without a null test.
        collectionAt(index)->copyContents(*old);
    }
    ModelElementImpl::copyStateFromStorage(storage);
}

} // namespace kor::test
