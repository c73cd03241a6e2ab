/*
 * Keeps an enumeration's literals by name, in step with each literal's raw link to its parent.
 * Literals file themselves through setParentEnum; the enumeration only searches, clears or
 * destroys them.
 */
#include "qd/zero/meta/Enum.hpp"

#include "qd/zero/testing/FailureInjection.hpp"

#include <stdexcept>

namespace qd::zero::meta {

void EnumImpl::setUnderlyingType(Type const& type)
{
    static testing::FailurePoint const failure("Enum::setUnderlyingType");
    failure.hit();
    m_underlyingType = type;
}

EnumLiteral EnumImpl::findLiteral(std::u16string_view text) const
{
    // Public identifiers win over names: if literal A has the identifier "B", the text "B" finds A
    // even beside a literal named B.
    for (auto const& [name, literal] : m_literals) {
        if (literal->publicIdentifier && *literal->publicIdentifier == text) {
            return literal;
        }
    }
    return m_literals[text];
}

EnumLiteral EnumImpl::findLiteralByValue(std::int32_t value) const
{
    // When several literals share the value, the first in name order is returned.
    for (auto const& [name, literal] : m_literals) {
        if (literal->getValue() == value) {
            return literal;
        }
    }
    return {};
}

void EnumImpl::doDestroy(bool, bool)
{
    // Walks a copy, so changes to m_literals during a destroy cannot upset the loop.
    for (auto const& [name, literal] : LiteralMap(m_literals)) {
        literal->destroy();
    }
}

void EnumImpl::basicDisassociateAll()
{
    TypeImpl::basicDisassociateAll();
    m_underlyingType.reset();
    m_literals.m_entries.clear();
}

void EnumLiteralImpl::basicDisassociateAll()
{
    // Like a type's package link: the enumeration may be freed before the literal.
    m_parent = nullptr;
}

void EnumLiteralImpl::setParentEnum(Enum const& owner)
{
    static testing::FailurePoint const failure("EnumLiteral::setParentEnum");
    failure.hit();
    // Without this return, the name check below would find the literal itself and throw.
    if (owner.getImpl() == m_parent) {
        return;
    }
    if (owner.getImpl() && owner->m_literals.contains(m_name)) {
        throw std::invalid_argument("an enumeration already has a literal of this name");
    }
    // Keeps the literal alive while the erase drops the old map's handle, which may be the last.
    EnumLiteral self(this);
    if (m_parent) {
        m_parent->m_literals.m_entries.erase(m_name);
    }
    m_parent = owner.getImpl();
    if (m_parent) {
        m_parent->m_literals.m_entries.emplace(m_name, self);
    }
}

} // namespace qd::zero::meta
