#pragma once
// A model with a PrimitiveOwner, the test enumeration Shade registered for
// the test (in a metamodel of its own, so that marks can be set per test),
// and the reads and Value builders the primitive-collection tests share.

#include "tests/values/primitive/support/PrimitiveOwner.hpp"
#include "tests/values/value/support/Incompatible.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qd::zero::testing {

inline void PrintTo(CollectionEvent event, std::ostream* out)
{
    *out << toString(event);
}

} // namespace qd::zero::testing

namespace kor::test {

namespace zero = qd::zero;
using qd::zero::Value;
using qd::zero::ValueFlags;
using qd::zero::testing::CollectionEvent;
using qd::zero::testing::CollectionRecorder;
using Events = std::vector<CollectionEvent>;

inline Events const bracketCommitted = {CollectionEvent::OperationOpened, CollectionEvent::Modifying,
                                        CollectionEvent::OperationCommitted};

template <class Collection>
std::vector<typename Collection::element_type> contentsOf(Collection const& collection)
{
    auto const& values = collection.getValues();
    return {values.begin(), values.end()};
}

class PrimitiveTest : public vel::test::ModelTest {
protected:
    // A property of `type` with index `index`, ordered for a Sequence shape.
    zero::meta::Property makeProperty(zero::meta::Type const& type, std::size_t index, bool unique = false,
                                      ValueFlags shape = ValueFlags::Sequence)
    {
        zero::meta::Property property(
            new zero::meta::PropertyImpl(metaModel.getImpl(), vel::test::newId(), u"values", shape, false));
        property->setType(type);
        property->setIndex(index);
        property->setIsOrdered(shape == ValueFlags::Sequence);
        property->setIsUnique(unique);
        return property;
    }

    // A detached collection (no owner) over a property of its own.
    template <class Collection>
    std::unique_ptr<Collection> detached(zero::meta::Type const& type, bool unique = false)
    {
        properties.push_back(makeProperty(type, 1, unique));
        return std::make_unique<Collection>(zero::ModelElement::CollectionPrivateTag(), nullptr,
                                            properties.back().getImpl());
    }

    static zero::meta::Type const& integerType() { return zero::meta::StandardTypes::integer(); }

    static Value integerValue(int number) { return Value(integerType(), number, ValueFlags::Single); }
    Value shadeValue(Shade shade) const { return Value(shadeType, shade, ValueFlags::Single); }

    zero::Model metaModel = zero::Model::create();
    zero::meta::Enum shadeType = makeRegisteredShade(metaModel);
    std::vector<zero::meta::Property> properties;
    OwnerProperties ownerProperties{makeProperty(integerType(), 1), makeProperty(shadeType, 2),
                                    makeProperty(shadeType, 3, false, ValueFlags::Set)};
    zero::ModelElement ownerHandle = model->adopt(new PrimitiveOwnerImpl(model, vel::test::newId(), ownerProperties));
    PrimitiveOwnerImpl& owner = static_cast<PrimitiveOwnerImpl&>(*ownerHandle.getImpl());
};

} // namespace kor::test
