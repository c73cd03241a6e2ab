#pragma once
// Change tracking: the framework snapshots each property of an element once
// before its first change in a transaction (copyValue), drops the changes that
// ended where they started (revertUnchanged), reports the old values
// (getOldValue) and undoes (copyStateFromStorage). The storage is the class's
// own Impl::Storage, one field per property in field order; its bit i stands
// for property index i.

#include "model/pattern/PropertyList.hpp"

#include "qd/zero/ModelElementImpl.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vel::pattern {

using FrameworkStorage = qd::zero::ModelElementImpl::Storage;

inline bool isMarked(FrameworkStorage const& storage, std::size_t index) noexcept
{
    return index < storage.bits.size() && storage.bits.test(index);
}

template <class List, class ImplT>
qd::zero::ModelElementImpl::Changes* createChanges(ImplT const& impl)
{
    return new qd::zero::ModelElementImpl::Changes(impl.identifier(), impl.getModel(), impl.getMetaClass(),
                                                   List::size);
}

template <class List, class ImplT>
FrameworkStorage* createStorage(ImplT const& impl)
{
    return new typename ImplT::Storage(impl.identifier(), impl.getModel(), impl.getMetaClass(), List::size + 1);
}

template <class List, class ImplT>
void copyValue(ImplT const& impl, FrameworkStorage* storage, std::uint64_t index)
{
    bool const own = List::forIndex(index, [&](auto p) {
        decltype(p)::type::snapshot(impl, static_cast<typename ImplT::Storage&>(*storage));
        return true;
    });
    if (!own) {
        impl.qd::zero::ModelElementImpl::copyValue(storage, index);
    }
}

// The undo: every own property marked in the storage gets its old value back,
// with no notification; then the framework's part.
template <class List, class ImplT>
void copyStateFromStorage(ImplT& impl, FrameworkStorage* storage)
{
    auto const& own = static_cast<typename ImplT::Storage const&>(*storage);
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if (isMarked(own, P::index)) {
            P::restore(impl, own);
        }
    });
    impl.qd::zero::ModelElementImpl::copyStateFromStorage(storage);
}

// Unmarks every own property whose old value equals the current one by its
// kind's rule, in field order; then the framework's part.
template <class List, class StorageT, class ImplT>
void revertUnchanged(StorageT& storage, ImplT& impl)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if (isMarked(storage, P::index) && P::unchanged(impl, storage)) {
            storage.bits.reset(P::index);
        }
    });
    storage.FrameworkStorage::revertUnchanged(impl);
}

// Puts one old-value field back to its value at construction. Most fields of
// a record were never written (a record usually snapshots one or two
// properties), so a field that holds nothing is only looked at.
template <class F>
void clearOldValue(F& field) noexcept
{
    if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F>) {
        field = F{};
    } else if constexpr (requires { field.isNull(); }) {
        if (!field.isNull()) {
            field = F{};
        }
    } else if constexpr (requires { field.empty(); }) {
        if (!field.empty()) {
            field.clear();
        }
    } else {
        if (field) {
            field.reset();
        }
    }
}

// Releases every own old value and the framework's part, so that the model
// can keep the record for another element of the class. A record of a class
// derived from StorageT may hold more than this knows of: it is not cleared.
template <class List, class StorageT>
bool clearForReuse(StorageT& storage) noexcept
{
    if (typeid(storage) != typeid(StorageT)) {
        return false;
    }
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        clearOldValue(storage.*P::storageField);
    });
    storage.clearFrameworkRecord();
    return true;
}

// The snapshot of a marked own property; the framework answers for the rest.
// The tag is not consulted for own properties.
template <class List, class StorageT>
qd::zero::Value getOldValue(StorageT const& storage, qd::zero::meta::Property const& property,
                            qd::zero::ModelElementImpl::ReflectionPrivateTag const& tag)
{
    auto const framework = [&] { return storage.FrameworkStorage::getOldValue(property, tag); };
    return List::template select<qd::zero::Value>(
        property,
        [&](auto p) {
            using P = typename decltype(p)::type;
            return isMarked(storage, P::index) ? P::oldValue(storage) : framework();
        },
        framework);
}

} // namespace vel::pattern
