/*
 * Checks that a reported allocation failure arrives as one concrete exception type, whether the
 * handler names that type, std::bad_alloc or std::exception, and carries the text of a plain
 * std::bad_alloc.
 */
#include "values/messages/AllocationFailure.hpp"

#include "foundation/core/except/BadAlloc.hpp"

#include <gtest/gtest.h>

#include <new>
#include <typeinfo>

namespace {

using Raised = boost::exception_detail::clone_impl<foundation::core::except::detail::bad_alloc_impl>;

template <class Catch>
class AllocationFailureCaughtAs : public ::testing::Test {};

using Catchers = ::testing::Types<Raised, std::bad_alloc, std::exception>;
TYPED_TEST_SUITE(AllocationFailureCaughtAs, Catchers);

TYPED_TEST(AllocationFailureCaughtAs, WhenReported)
{
    bool caught = false;
    try {
        qd::zero::reportAllocationFailure();
    } catch (TypeParam const& e) {
        caught = true;
        // typeid on a polymorphic reference gives the dynamic type, so base-class handlers must
        // see the full type too.
        EXPECT_EQ(typeid(e), typeid(Raised));
        EXPECT_STREQ(e.what(), std::bad_alloc().what());
    }
    EXPECT_TRUE(caught);
}

} // namespace
