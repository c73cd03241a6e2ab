#include "qd/zero/ElementIndex.hpp"

#include "qd/zero/ModelElementImpl.hpp"

#include <utility>

namespace qd::zero {

namespace {

constexpr std::size_t firstCapacity = 16;

} // namespace

Uuid const& ElementIndex::idOf(ModelElementImpl const& element) noexcept
{
    return element.identifier();
}

void ElementIndex::reserveOneMore()
{
    if (2 * (m_size + 1) > m_capacity) {
        grow();
    }
}

void ElementIndex::insert(ModelElementImpl& element) noexcept
{
    place(&element);
    ++m_size;
}

void ElementIndex::place(ModelElementImpl* element) noexcept
{
    std::size_t at = home(idOf(*element));
    while (m_slots[at]) {
        at = next(at);
    }
    m_slots[at] = element;
}

bool ElementIndex::erase(ModelElementImpl const& element) noexcept
{
    if (m_size == 0) {
        return false;
    }
    std::size_t hole = home(idOf(element));
    while (m_slots[hole] != &element) {
        if (!m_slots[hole]) {
            return false;
        }
        hole = next(hole);
    }
    // Each later element of the run whose home does not lie after the hole
    // moves back into it; elements of one identifier share a home, so they
    // move in order and never pass each other.
    for (std::size_t at = next(hole); m_slots[at]; at = next(at)) {
        std::size_t const wanted = home(idOf(*m_slots[at]));
        bool const staysAfterHole = hole < at ? (hole < wanted && wanted <= at) : (hole < wanted || wanted <= at);
        if (!staysAfterHole) {
            m_slots[hole] = m_slots[at];
            hole = at;
        }
    }
    m_slots[hole] = nullptr;
    --m_size;
    return true;
}

void ElementIndex::clear() noexcept
{
    m_slots.reset();
    m_capacity = 0;
    m_size = 0;
}

void ElementIndex::grow()
{
    std::size_t const capacity = m_capacity == 0 ? firstCapacity : 2 * m_capacity;
    auto slots = std::make_unique<ModelElementImpl*[]>(capacity); // null-initialised
    std::unique_ptr<ModelElementImpl*[]> old = std::exchange(m_slots, std::move(slots));
    std::size_t const oldCapacity = std::exchange(m_capacity, capacity);
    if (m_size == 0) {
        return;
    }
    // From a free slot on, so that every run is walked from its start and
    // the elements of one identifier keep their order.
    std::size_t start = 0;
    while (old[start]) {
        ++start;
    }
    for (std::size_t step = 1; step <= oldCapacity; ++step) {
        if (ModelElementImpl* const element = old[(start + step) & (oldCapacity - 1)]) {
            place(element);
        }
    }
}

} // namespace qd::zero
