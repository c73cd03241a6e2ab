#pragma once

#include "qd/zero/meta/Type.hpp"

#include <boost/optional.hpp>

#include <cstdint>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace qd::zero::meta {

// An enumeration's literals keyed by name: the framework's element map over a
// std::map, iterated in ascending order of the names compared as UTF-16 code
// units. Readers get the map's reading side only; the literals file
// themselves in it (EnumLiteralImpl::setParentEnum).
class LiteralMap {
    using Entries = std::map<std::u16string, EnumLiteral, std::less<>>;

public:
    using const_iterator = Entries::const_iterator;
    using value_type = Entries::value_type;

    // The literal of exactly this name (code unit by code unit, no trimming,
    // case kept), or an empty handle; never inserts.
    EnumLiteral operator[](std::u16string_view name) const
    {
        auto const found = m_entries.find(name);
        return found == m_entries.end() ? EnumLiteral() : found->second;
    }

    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    const_iterator find(std::u16string_view name) const { return m_entries.find(name); }
    bool contains(std::u16string_view name) const { return m_entries.find(name) != m_entries.end(); }
    std::size_t size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }

private:
    friend class EnumImpl;
    friend class EnumLiteralImpl;

    Entries m_entries;
};

class EnumImpl : public TypeImpl {
public:
    using Handle = Enum;

    EnumImpl(ModelImpl* model, Uuid const& id, std::u16string name) : TypeImpl(model, id, std::move(name)) {}

    void setUnderlyingType(Type const& type);
    Type getUnderlyingType() const noexcept { return m_underlyingType; }

    LiteralMap const& getLiterals() const noexcept { return m_literals; }
    // The literal a text denotes: the one whose public identifier it is, else
    // the one of that name. Empty handles when none does (or no literal has
    // that value).
    EnumLiteral findLiteral(std::u16string_view text) const;
    EnumLiteral findLiteralByValue(std::int32_t value) const;

protected:
    void doDestroy(bool recursive, bool keepProxies) override;
    void basicDisassociateAll() override;

private:
    friend class EnumLiteralImpl;

    Type m_underlyingType;
    LiteralMap m_literals;
};

class EnumLiteralImpl : public NamedElementImpl {
public:
    using Handle = EnumLiteral;

    EnumLiteralImpl(ModelImpl* model, Uuid const& id, std::u16string name, std::int32_t value)
        : NamedElementImpl(model, id, std::move(name)), m_value(value)
    {
    }

    std::int32_t getValue() const noexcept { return m_value; }

    // Files the literal in `owner`'s literal map; a name taken there is refused.
    void setParentEnum(Enum const& owner);
    Enum getParentEnum() const noexcept { return Enum(m_parent); }

    boost::optional<std::u16string> publicIdentifier;

protected:
    void basicDisassociateAll() override;

private:
    std::int32_t m_value;
    EnumImpl* m_parent = nullptr;
};

} // namespace qd::zero::meta
