// Properties: the three states of a default, and membership of a class.

#include "support/RegistryScratch.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// Printable: boost::optional has no gtest printer.
std::string describe(boost::optional<std::u16string> const& value)
{
    // The quotes keep an empty text, shown as two quote marks, apart from a missing one, and a
    // text reading absent apart from the word for none.
    return value ? "\"" + kq::i18n::ustring_to_utf8(*value) + "\"" : "absent";
}

class PropertyTest : public RegistryScratch {
protected:
    meta::Property newProperty() { return meta.createProperty(u"p", ValueFlags::Single, false, newId()); }
};

TEST_F(PropertyTest, ADefaultIsNotSetAbsentOrAText)
{
    using Text = boost::optional<std::u16string>;
    struct Case {
        char const* name;
        // Works on the bare property, so that a case can make no call, one call or several in a
        // row.
        std::function<void(meta::PropertyImpl&)> set;
        // Kept beside the value because the value alone cannot tell: a default never set and one
        // set to absent both read as none, and only this flag differs.
        bool hasDefault;
        Text value;
    };
    Case const cases[] = {
        {"never set", [](meta::PropertyImpl&) {}, false, boost::none},
        {"set absent", [](meta::PropertyImpl& p) { p.setDefaultValue(boost::none); }, true, boost::none},
        {"set to a text", [](meta::PropertyImpl& p) { p.setDefaultValue(Text(u"Specified")); }, true, Text(u"Specified")},
        {"set to the empty text", [](meta::PropertyImpl& p) { p.setDefaultValue(Text(u"")); }, true, Text(u"")},
        {"text, then absent",
         [](meta::PropertyImpl& p) {
             p.setDefaultValue(Text(u"x"));
             p.setDefaultValue(boost::none);
         },
         true, boost::none},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new property for each case, since a default set by the case before would spoil the one
        // that is never set.
        meta::Property property = newProperty();
        c.set(*property.getImpl());
        EXPECT_EQ(property->hasDefaultValue(), c.hasDefault);
        EXPECT_EQ(describe(property->getDefaultValue()), describe(c.value));
    }
}

TEST_F(PropertyTest, APropertyMovedToAnotherClassLeavesTheFormerOne)
{
    meta::Class first = meta.createClass(u"A", u"A", false, newId());
    meta::Class second = meta.createClass(u"B", u"B", false, newId());
    meta::Property moved = newProperty();
    // The second property shows that the move takes only the moved one out of the first class and
    // leaves its neighbour.
    meta::Property stays = newProperty();
    moved->setOwningType(first);
    stays->setOwningType(first);

    // Nothing detaches the property first; the setter must do it, or both classes would list it.
    // Comparing whole lists also catches a duplicate entry.
    moved->setOwningType(second);
    EXPECT_EQ(first->getProperties(), std::vector<meta::Property>{stays});
    EXPECT_EQ(second->getProperties(), std::vector<meta::Property>{moved});
    EXPECT_EQ(moved->getOwningType(), second);
}

} // namespace
} // namespace qd::zero::test
