#pragma once
// A fixture that leaves the host as it found it: packages and classes a test
// registered are forgotten, and no array, host block or binding outlives it.

#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/testing/HostReset.hpp"
#include "support/TestDescriptions.hpp"
#include "ut/testing/AllocationControl.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <gtest/gtest.h>

namespace host_test {

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        arraysBefore = yx::testing::liveArrayCount();
        bindingsBefore = obel::factory::basic::BindingRegistry::size();
    }
    void TearDown() override
    {
        EXPECT_EQ(yx::testing::liveArrayCount(), arraysBefore) << "arrays leaked";
        EXPECT_EQ(obel::factory::basic::BindingRegistry::size(), bindingsBefore) << "bindings left";
        obel::testing::forgetPackagesAndClasses();
        EXPECT_EQ(ut::testing::liveAllocationCount(), blocksBefore) << "host blocks leaked";
    }

    // A top-level package "pkg" whose classes the test adds through `addClass`.
    obel::OBXPackage* package()
    {
        if (m_package == nullptr) {
            m_package = obel::OBXPackage::addPackage(inHostBlock<TestPackageInfo>("pkg", journal));
        }
        return m_package;
    }
    obel::OBXClass* addClass(std::string const& name, TestClassInfo::Define define = {}, bool handle = true)
    {
        return package()->addClass(inHostBlock<TestClassInfo>("pkg." + name, journal, std::move(define), handle), 2);
    }

    Journal journal;
    std::size_t arraysBefore = 0;
    std::size_t bindingsBefore = 0;
    // The built-in classes and their definitions live as long as the host.
    std::size_t blocksBefore = (obel::OBXClass::getClass(obel::internal::makeInterned("int32"))->ensureDefined(),
                                ut::testing::liveAllocationCount());

private:
    obel::OBXPackage* m_package = nullptr;
};

} // namespace host_test
