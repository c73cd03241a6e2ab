/*
 * Checks the allocation-failure exception that except::bad_alloc() builds: which handler types
 * catch it, what text it gives, what its copies share, and whether cloning and rethrowing keep its
 * type. Two objects are in play, the thrown one and its member internal, an exception with its own
 * text, Boost error information, clone and rethrow.
 */
#include "foundation/core/except/BadAlloc.hpp"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <typeinfo>

namespace {

namespace except = foundation::core::except;
using Raised = boost::exception_detail::clone_impl<except::detail::bad_alloc_impl>;
using Internal = class except::detail::bad_alloc_impl::internal;

template <class Catch>
class BadAllocCaughtAs : public ::testing::Test {};

using Catchers = ::testing::Types<Raised, except::detail::bad_alloc_impl, std::bad_alloc, std::exception,
                                  boost::exception_detail::clone_base>;
TYPED_TEST_SUITE(BadAllocCaughtAs, Catchers);

// Runs once per type in Catchers. The handler takes a reference and typeid looks through it to the
// dynamic type, so a std::exception handler must still report Raised; catching by value would
// slice the object and lose that.
TYPED_TEST(BadAllocCaughtAs, ThrownFromTheBuilder)
{
    bool caught = false;
    try {
        throw except::bad_alloc();
    } catch (TypeParam const& e) {
        caught = true;
        EXPECT_EQ(typeid(e), typeid(Raised)) << "caught as " << typeid(TypeParam).name();
    }
    EXPECT_TRUE(caught);
}

TEST(BadAlloc, TextIsTheStandardAllocationFailureText)
{
    Raised const e = except::bad_alloc();
    std::bad_alloc const standard;
    EXPECT_STREQ(e.what(), standard.what());
    EXPECT_STREQ(e.internal.what(), standard.what());
    // internal also gives its text in UTF-16; convert_str widens the standard text so that the two
    // can be compared.
    EXPECT_EQ(e.internal.ToUstringImpl(), e.internal.convert_str(std::string(standard.what())));
}

TEST(BadAlloc, HasNoThrowLocation)
{
    Raised const e = except::bad_alloc();
    EXPECT_EQ(boost::get_error_info<boost::throw_line>(e.internal), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_file>(e.internal), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_function>(e.internal), nullptr);
}

TEST(BadAlloc, CopiesShareTheErrorInformationOfInternal)
{
    // Boost creates the shared holder when the first item is attached, so the errno has to go in
    // before the copy; otherwise there would be no holder to share yet.
    except::detail::bad_alloc_impl original;
    original.internal << boost::errinfo_errno(12);
    except::detail::bad_alloc_impl const copy(original);
    // Added after copying: only visible in the copy if the holder is shared.
    original.internal << boost::throw_line(7);
    original.internal << boost::errinfo_api_function("late");

    ASSERT_NE(boost::get_error_info<boost::errinfo_errno>(copy.internal), nullptr);
    EXPECT_EQ(*boost::get_error_info<boost::errinfo_errno>(copy.internal), 12);
    ASSERT_NE(boost::get_error_info<boost::errinfo_api_function>(copy.internal), nullptr);
    EXPECT_STREQ(*boost::get_error_info<boost::errinfo_api_function>(copy.internal), "late");
    // The throw location is copied, not shared.
    EXPECT_EQ(boost::get_error_info<boost::throw_line>(copy.internal), nullptr);
}

TEST(BadAlloc, CloneAndRethrowKeepTheDynamicType)
{
    Raised const e = except::bad_alloc();
    // Both calls go through the base, as code that does not know the exact type would make them.
    // The clone is the caller's to delete.
    boost::exception_detail::clone_base const& base = e;
    std::unique_ptr<boost::exception_detail::clone_base const> const clone(base.clone());
    boost::exception_detail::clone_base const& cloned = *clone;
    EXPECT_EQ(typeid(cloned), typeid(Raised));
    EXPECT_THROW(base.rethrow(), Raised);

    std::unique_ptr<Internal const> const internalClone(e.internal.clone());
    Internal const& internalCloned = *internalClone;
    EXPECT_EQ(typeid(internalCloned), typeid(Internal));
    EXPECT_THROW(e.internal.rethrow(), Internal);
}

} // namespace
