#pragma once
// An element that owns a list of Integers and a list of element handles the
// way the package's classes own theirs, and keeps both through change
// storage: before the first change of a list in a transaction level, a copy
// of it goes into that level's change record.

#include "collections/sequence/ElementSequence.hpp"
#include "model/SimulationSettings.hpp"
#include "values/primitive/IntegerSequence.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"

#include <cstdint>
#include <memory>

namespace vel::bench {

using IntegerList = qd::zero::PrimitiveSequence<int>;
using SettingsList = qd::zero::ElementSequence<SimulationSettings>;

class ListOwnerImpl : public qd::zero::ModelElementImpl {
public:
    class Storage;

    ListOwnerImpl(qd::zero::Model const& model, qd::zero::Uuid const& id);
    ~ListOwnerImpl() override;

    IntegerList& numbers() noexcept { return *m_numbers; }
    SettingsList& settings() noexcept { return *m_settings; }

    qd::zero::ModelElementImpl::Storage* createStorage() const override;
    void copyValue(qd::zero::ModelElementImpl::Storage* storage, std::uint64_t index) const override;
    void copyStateFromStorage(qd::zero::ModelElementImpl::Storage* storage) override;

private:
    std::unique_ptr<IntegerList> m_numbers;
    std::unique_ptr<SettingsList> m_settings;
};

class ListOwnerImpl::Storage : public qd::zero::ModelElementImpl::Storage {
public:
    using qd::zero::ModelElementImpl::Storage::Storage;

    std::unique_ptr<IntegerList> oldNumbers;
    std::unique_ptr<SettingsList> oldSettings;
};

// A new owner in `model`.
qd::zero::ModelElement makeListOwner(qd::zero::Model const& model);

} // namespace vel::bench
