#include "qd/zero/TransactionLevel.hpp"

#include <algorithm>
#include <stdexcept>

namespace qd::zero::detail {

ModelElementImpl::Storage& TransactionLevel::storageFor(ModelElementImpl& element)
{
    auto found = touchIndex.find(&element);
    if (found != touchIndex.end()) {
        return *touched[found->second].storage;
    }
    // Room first, so that nothing can fail once the record exists.
    touched.reserve(touched.size() + 1);
    std::unique_ptr<ModelElementImpl::Storage> storage(element.createStorage());
    if (!storage) {
        throw std::logic_error("createStorage returned no change record");
    }
    touchIndex.emplace(&element, touched.size());
    touched.push_back(Touch{&element, std::move(storage)});
    return *touched.back().storage;
}

TransactionLevel::Birth* TransactionLevel::findBirth(ModelElementImpl const& element) noexcept
{
    // The element asked about is nearly always the one made last.
    auto found = std::find_if(created.rbegin(), created.rend(),
                              [&](Birth const& birth) { return birth.element.getImpl() == &element; });
    return found == created.rend() ? nullptr : &*found;
}

void TransactionLevel::foldInto(TransactionLevel& outer)
{
    outer.created.reserve(outer.created.size() + created.size());
    outer.destroyed.reserve(outer.destroyed.size() + destroyed.size());
    outer.created.insert(outer.created.end(), created.begin(), created.end());
    outer.destroyed.insert(outer.destroyed.end(), destroyed.begin(), destroyed.end());
}

void TransactionLevel::purge(ModelElementImpl const& element) noexcept
{
    auto found = touchIndex.find(&element);
    if (found != touchIndex.end()) {
        // Left in place as an empty slot, so that the positions of the others hold.
        Touch& touch = touched[found->second];
        touchIndex.erase(found);
        touch.element = nullptr;
        touch.storage.reset();
    }
    std::erase_if(created, [&](Birth const& birth) { return birth.element.getImpl() == &element; });
    std::erase_if(destroyed, [&](ModelElement const& e) { return e.getImpl() == &element; });
}

} // namespace qd::zero::detail
