/*
 * Keeps the record of one host class and answers questions about it. The content comes from the
 * class's description: the first query runs its defineClass through ensureDefined, and what the
 * add functions record is kept until forgetDefinition drops it. A class can therefore be
 * registered well before it is defined. The class owns its description and its members, whereas
 * superclasses are held by name and looked up in the host's table when an ancestor is needed.
 */
#include "obel/OBXClass.hpp"

#include "obel/HostState.hpp"
#include "obel/HostThread.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXEnumInfo.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXPropInfo.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>
#include <cstring>

namespace obel {
namespace {

// Walks a list fixed at construction and answers null once past its end. The elements are borrowed
// from the class, so they must not be used after its definition is forgotten.
class InterfaceIterator final : public OBXIterator {
public:
    explicit InterfaceIterator(std::vector<OBXInterface*> elements) : m_elements(std::move(elements)) {}
    OBXInterface* nextElement() override { return m_next < m_elements.size() ? m_elements[m_next++] : nullptr; }

private:
    std::vector<OBXInterface*> m_elements;
    std::size_t m_next = 0;
};

bool nameIs(char const* name, std::string const& expected)
{
    return name != nullptr && expected == name;
}

} // namespace

OBXClient* OBXClient::host()
{
    static OBXClient client;
    return &client;
}

OBXIterator::~OBXIterator() = default;

// Answers null for a null member or one that is not a method.
OBXMethodInfo* obxiToMethod(OBXInterface* member)
{
    auto* method = dynamic_cast<MethodInterface*>(member);
    return method == nullptr ? nullptr : method->method;
}

// Searches the ancestors depth first. A name conforms to itself even when no such class is
// registered, but an unregistered class has no further ancestors to search. Looking at
// superclasses may define the classes on the way.
bool classConformsTo(InternedName name, InternedName ancestor)
{
    if (name == ancestor) {
        return true;
    }
    OBXClass* hostClass = OBXClass::getClass(name);
    if (hostClass == nullptr) {
        return false;
    }
    for (InternedName superclass : hostClass->superclasses()) {
        if (classConformsTo(superclass, ancestor)) {
            return true;
        }
    }
    return false;
}

// Looks only among the registered classes and answers null for an unknown name; the class found is
// not defined by this.
OBXClass* OBXClass::getClass(InternedName name, OBXClass* /*context*/)
{
    auto& classes = detail::hostState().classes;
    auto const found = classes.find(name);
    return found == classes.end() ? nullptr : found->second.get();
}

OBXClass::OBXClass(InternedName name, OBXClassInfo* info, OBXPackage* package, int flags)
    : m_name(name), m_info(info), m_package(package), m_flags(flags)
{
}

OBXClass::~OBXClass()
{
    forgetDefinition();
    delete m_info;
}

// Takes what follows the last dot: "a.b.C" gives "C", and a name without a dot is returned whole.
std::string OBXClass::getShortName() const
{
    std::string const& name = m_name.str();
    std::size_t const dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

void OBXClass::addSuperclass(InternedName name, int a, int b, int c)
{
    detail::HostEntry const inHost;
    // With room made here, the last push cannot fail once the name is recorded, so both lists keep
    // the same length and an index means the same superclass in each.
    m_superclassArguments.reserve(m_superclassArguments.size() + 1);
    m_superclasses.push_back(name);
    m_superclassArguments.push_back({a, b, c});
}

// Each takes the member over before anything can fail, and records it with
// room made first, so that a failure leaves the member destroyed and nothing
// of it behind.
void OBXClass::addProperty(OBXPropInfo* offered)
{
    std::unique_ptr<OBXPropInfo> property(offered);
    detail::HostEntry const inHost;
    static qd::zero::testing::FailurePoint const failure("OBXClass::addProperty");
    failure.hit();
    m_properties.push_back(property.get());
    property.release();
}

void OBXClass::addMethod(OBXMethodInfo* offered)
{
    std::unique_ptr<OBXMethodInfo> method(offered);
    detail::HostEntry const inHost;
    // The interface object is what iterators hand out for the method; it refers to the method
    // without owning it.
    auto face = std::make_unique<MethodInterface>(method.get());
    static qd::zero::testing::FailurePoint const failure("OBXClass::addMethod");
    failure.hit();
    m_methods.reserve(m_methods.size() + 1);
    m_methodInterfaces.reserve(m_methodInterfaces.size() + 1);
    m_methods.push_back(method.release());
    m_methodInterfaces.push_back(std::move(face));
}

void OBXClass::addEnumerationValue(OBXEnumInfo* offered)
{
    std::unique_ptr<OBXEnumInfo> value(offered);
    detail::HostEntry const inHost;
    m_enumerationValues.push_back(value.get());
    value.release();
}

std::vector<OBXPropInfo*> const& OBXClass::properties()
{
    ensureDefined();
    return m_properties;
}

std::vector<OBXMethodInfo*> const& OBXClass::methods()
{
    ensureDefined();
    return m_methods;
}

OBXIterator* OBXClass::getMemberIterator()
{
    ensureDefined();
    std::vector<OBXInterface*> members;
    for (auto const& method : m_methodInterfaces) {
        members.push_back(method.get());
    }
    return new InterfaceIterator(std::move(members));
}

// Collects every method of this name that the class itself holds, overloads included, without
// looking at superclasses.
OBXIterator* OBXClass::findMethods(InternedName name)
{
    ensureDefined();
    std::vector<OBXInterface*> found;
    for (auto const& method : m_methodInterfaces) {
        if (nameIs(method->method->getName(), name.str())) {
            found.push_back(method.get());
        }
    }
    return new InterfaceIterator(std::move(found));
}

void OBXClass::invokeBuiltinMethod(OBXInterface* object, int, OBXBuiltinCall const& call, int)
{
    detail::HostEntry const inHost;
    // The method gets a pointer to the count, so it works on a copy and the caller's call record
    // stays unchanged.
    int outputCount = call.outputCount;
    call.method->invoke(object, &outputCount, call.outputs, call.inputCount, call.inputs);
}

void OBXClass::ensureDefined()
{
    detail::HostEntry const inHost;
    // While defineClass runs, a query from inside it returns here and sees what has been added so
    // far, instead of starting the definition again.
    if (m_defined || m_defining) {
        return;
    }
    m_defining = true;
    try {
        m_info->defineClass(this, OBXClient::host());
    } catch (...) {
        // A failed definition leaves the class undefined, to be tried again.
        forgetDefinition();
        m_defining = false;
        throw;
    }
    m_defining = false;
    m_defined = true;
}

std::vector<InternedName> const& OBXClass::superclasses()
{
    ensureDefined();
    return m_superclasses;
}

std::vector<std::array<int, 3>> const& OBXClass::superclassArguments()
{
    ensureDefined();
    return m_superclassArguments;
}

// The class's own properties win over inherited ones; after them each registered superclass is
// searched in the order it was added, along with its own ancestors.
OBXPropInfo* OBXClass::findProperty(std::string const& name)
{
    ensureDefined();
    for (OBXPropInfo* property : m_properties) {
        if (nameIs(property->getName(), name)) {
            return property;
        }
    }
    for (InternedName superclass : m_superclasses) {
        if (OBXClass* parent = getClass(superclass)) {
            if (OBXPropInfo* inherited = parent->findProperty(name)) {
                return inherited;
            }
        }
    }
    return nullptr;
}

// Answers the first method of that name in this class, and unlike findProperty does not go on to
// the superclasses.
OBXMethodInfo* OBXClass::findMethod(std::string const& name)
{
    ensureDefined();
    for (OBXMethodInfo* method : m_methods) {
        if (nameIs(method->getName(), name)) {
            return method;
        }
    }
    return nullptr;
}

// For a class "a.C" a method named "C" is preferred, and one named "a.C" is the fallback.
OBXMethodInfo* OBXClass::findConstructor()
{
    if (OBXMethodInfo* byShortName = findMethod(getShortName())) {
        return byShortName;
    }
    return findMethod(m_name.str());
}

std::vector<OBXEnumInfo*> const& OBXClass::enumerationValues()
{
    ensureDefined();
    return m_enumerationValues;
}

// Answers int32 when the class is int32 or descends from it, and the empty name otherwise.
InternedName OBXClass::builtinBase()
{
    static InternedName const int32 = internal::makeInterned("int32");
    if (m_name == int32) {
        return int32;
    }
    for (InternedName superclass : superclasses()) {
        if (classConformsTo(superclass, int32)) {
            return int32;
        }
    }
    return {};
}

// Takes ownership of the new description. The old members go before the old description, and the
// next query defines the class afresh from the new one.
void OBXClass::replaceInfo(OBXClassInfo* info, int flags)
{
    detail::HostEntry const inHost;
    forgetDefinition();
    delete m_info;
    m_info = info;
    m_flags = flags;
}

void OBXClass::forgetDefinition() noexcept
{
    // Members go in reverse order of their arrival.
    for (auto it = m_enumerationValues.rbegin(); it != m_enumerationValues.rend(); ++it) {
        delete *it;
    }
    for (auto it = m_methods.rbegin(); it != m_methods.rend(); ++it) {
        delete *it;
    }
    for (auto it = m_properties.rbegin(); it != m_properties.rend(); ++it) {
        delete *it;
    }
    m_enumerationValues.clear();
    m_methods.clear();
    // The interface objects still hold pointers to the methods deleted above, so they are dropped
    // together with them.
    m_methodInterfaces.clear();
    m_properties.clear();
    m_superclasses.clear();
    m_superclassArguments.clear();
    // Clearing the flag makes the next query run the definition again.
    m_defined = false;
}

} // namespace obel
