#pragma once
// A test element that owns primitive collections the way the package's
// classes will: built with itself as owner, snapshotted into owner-less
// copies by its change storage and put back from them on undo.

#include "tests/values/support/TestEnumerations.hpp"

#include "values/primitive/IntegerSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <memory>

namespace kor::test {

using IntegerSequence = qd::zero::PrimitiveSequence<int>;
using ShadeSequence = qd::zero::PrimitiveSequence<Shade>;
using ShadeSet = qd::zero::PrimitiveSet<Shade>;

// Properties of the owner's collections; each has its own index.
struct OwnerProperties {
    qd::zero::meta::Property numbers; // Integer, ordered
    qd::zero::meta::Property shades;  // Shade, ordered
    qd::zero::meta::Property shadeSet; // Shade, not ordered
};

class PrimitiveOwnerImpl : public qd::zero::ModelElementImpl {
public:
    class Storage;

    PrimitiveOwnerImpl(qd::zero::Model const& model, boost::uuids::uuid const& id, OwnerProperties const& properties);
    ~PrimitiveOwnerImpl() override;

    IntegerSequence& numbers() noexcept { return *m_numbers; }
    ShadeSequence& shades() noexcept { return *m_shades; }
    ShadeSet& shadeSet() noexcept { return *m_shadeSet; }

    qd::zero::ModelElementImpl::Storage* createStorage() const override;
    void copyValue(qd::zero::ModelElementImpl::Storage* storage, std::uint64_t index) const override;
    void copyStateFromStorage(qd::zero::ModelElementImpl::Storage* storage) override;

private:
    qd::zero::AbstractPrimitiveCollection* collectionAt(std::uint64_t index) const noexcept;

    std::unique_ptr<IntegerSequence> m_numbers;
    std::unique_ptr<ShadeSequence> m_shades;
    std::unique_ptr<ShadeSet> m_shadeSet;
};

// Each collection as it was before its first change in a transaction level.
class PrimitiveOwnerImpl::Storage : public qd::zero::ModelElementImpl::Storage {
public:
    using qd::zero::ModelElementImpl::Storage::Storage;

    std::map<std::uint64_t, std::unique_ptr<qd::zero::AbstractPrimitiveCollection>> old;
};

} // namespace kor::test
