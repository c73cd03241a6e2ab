#pragma once
// Enumerations of the value tests, known to the value helpers by name like
// the package's own: Shade, registered afresh by each test that uses it
// (makeRegisteredShade), and Unlisted, which is never registered.

#include "values/value/EnumTypeNames.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

namespace kor::test {

// Names and values sort differently, and one value is negative, so that
// orders and sign extension show.
enum class Shade : std::int32_t {
    Umber = -4,
    Amber = 1,
    Teal = 2,
    Cobalt = 7,
};

enum class Unlisted : std::int32_t {
    Only = 1,
};

} // namespace kor::test

namespace qd::zero::payload {

template <>
struct EnumTypeName<kor::test::Shade> {
    static constexpr std::string_view value = "kortest.Shade";
};

template <>
struct EnumTypeName<kor::test::Unlisted> {
    static constexpr std::string_view value = "kortest.Unlisted";
};

} // namespace qd::zero::payload

namespace kor::test {

// A new Shade type in `metaModel` with its four literals (Teal with the public
// identifier "shade:teal"), registered as "kortest.Shade" in place of any
// earlier one.
inline qd::zero::meta::Enum makeRegisteredShade(qd::zero::Model const& metaModel)
{
    namespace meta = qd::zero::meta;
    meta::Enum const shade(new meta::EnumImpl(metaModel.getImpl(), qd::zero::generateNewUuid(), u"Shade"));
    for (auto [name, value] : {std::pair{u"Umber", Shade::Umber}, {u"Amber", Shade::Amber}, {u"Teal", Shade::Teal},
                               {u"Cobalt", Shade::Cobalt}}) {
        meta::EnumLiteral const literal(new meta::EnumLiteralImpl(metaModel.getImpl(), qd::zero::generateNewUuid(),
                                                                  name, static_cast<std::int32_t>(value)));
        literal->setParentEnum(shade);
        if (value == Shade::Teal) {
            literal->publicIdentifier = u"shade:teal";
        }
    }
    meta::MetaRegistry::getInstance().registerTypeNames(shade, "kortest::Shade", "kortest.Shade", "kortest.Shade");
    return shade;
}

} // namespace kor::test
