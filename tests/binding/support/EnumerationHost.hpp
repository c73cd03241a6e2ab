#pragma once
// A host with the package's four enumeration classes registered in a package
// of its own, as the package's initialisation will register them, and the
// few reads a test makes of enumeration objects. Leaves the host as it found
// it (support/HostFixture.hpp).

#include "binding/EnumerationWrappers.hpp"
#include "obel/testing/HostReset.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/ObjectManager.hpp"
#include "support/HostFixture.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace binding_test {

using Array = yx::UniqueArray;

// The values behind an object array, in order.
inline std::vector<std::int32_t> valuesOf(yxArray_tag const* objects)
{
    yxArray_tag const* underlying = omGetUnderlyingArray(objects);
    std::vector<std::int32_t> values(omGetNumberOfElementsInUnderlyingArray(objects));
    if (!values.empty()) {
        std::memcpy(values.data(), yxGetData(underlying), values.size() * sizeof(std::int32_t));
    }
    return values;
}

inline Array text(char16_t const* value)
{
    return Array(yxCreateString_UTF16(value));
}

inline Array int32Matrix(std::vector<std::int32_t> const& values)
{
    Array matrix(yxCreateNumericMatrix(1, values.size(), yx::Int32, yx::Real));
    if (!values.empty()) {
        std::memcpy(yxGetData(matrix.get()), values.data(), values.size() * sizeof(std::int32_t));
    }
    return matrix;
}

class EnumerationHost : public host_test::HostFixture {
protected:
    // Member objects live as long as their class: the host lets go of the
    // classes before the fixture counts what is left.
    void TearDown() override
    {
        obel::testing::forgetPackagesAndClasses();
        HostFixture::TearDown();
    }

    void registerEnumerations()
    {
        vel::wq::registerActorGeneratorTypeWrapper(package());
        vel::wq::registerBehaviorModelTypeWrapper(package());
        vel::wq::registerCoSimulationOptionWrapper(package());
        vel::wq::registerSimulationModeWrapper(package());
    }

    // Objects of an enumeration class holding `values`, as the host keeps them.
    Array objects(std::string const& className, std::vector<std::int32_t> const& values)
    {
        Array matrix = int32Matrix(values);
        return Array(omCreateBuiltinBasedArrayFromUnderlyingArray(obel::internal::makeInterned(className), matrix.get()));
    }

    obel::testing::HostSession session;
};

} // namespace binding_test
