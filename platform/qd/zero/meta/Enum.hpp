#pragma once

#include "qd/zero/meta/Type.hpp"

#include <boost/optional.hpp>

#include <cstdint>
#include <map>
#include <string_view>

namespace qd::zero::meta {

class EnumImpl : public TypeImpl {
public:
    using Handle = Enum;
    // Keyed by name; std::u16string compares by UTF-16 code unit, which is the order wanted.
    using LiteralMap = std::map<std::u16string, EnumLiteral, std::less<>>;

    EnumImpl(ModelImpl* model, Uuid const& id, std::u16string name) : TypeImpl(model, id, std::move(name)) {}

    void setUnderlyingType(Type const& type);
    Type getUnderlyingType() const noexcept { return m_underlyingType; }

    LiteralMap const& getLiterals() const noexcept { return m_literals; }
    // Empty handles when no literal has that name or value.
    EnumLiteral findLiteral(std::u16string_view name) const;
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
