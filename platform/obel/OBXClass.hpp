#pragma once
// The host's classes. A class is registered with a description
// (`OBXPackage::addClass`) and is found by `getClass` at once; the host asks
// the description to define it (`defineClass`) the first time it needs a
// member, a superclass or a constructor. Members handed to a class under
// definition belong to it from then on and keep their order.
//
// Two classes always exist: "int32", the built-in 32-bit integer whose
// constructor method "int32" stores its input's value, and
// "qd.zero.ModelElement", the framework's handle class that element classes
// derive.
//
// Threads. The host is single-threaded: its class system, packages, type
// conversions, binding registry and the counts of its objects are plain
// tables without a lock, and every call into them, and every call the host
// makes back into a library, runs on the one thread that is inside the host
// at the time. Callers on several threads take turns and order their turns
// themselves (a module entry that may be called on several threads at once
// lets one of them in and the others wait, so that they enter one after the
// other). In a build with assertions a second thread entering while another
// is inside is refused (obel/HostThread.hpp).

#include "obel/InternedName.hpp"
#include "obel/OBXInterface.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct yxArray_tag;

namespace obel {

class OBXClassInfo;
class OBXEnumInfo;
class OBXMethodInfo;
class OBXPackage;
class OBXPropInfo;

// The host's per-caller context handed to `defineClass` and object construction.
class OBXClient {
public:
    // The client of the stand-in's single host.
    static OBXClient* host();
};

// An iterator over interface pointers; the caller deletes it.
class OBXIterator {
public:
    virtual ~OBXIterator();
    virtual OBXInterface* nextElement() = 0;
};

// A method seen as an interface pointer (what `findMethods` yields).
class MethodInterface final : public OBXInterface {
public:
    explicit MethodInterface(OBXMethodInfo* method) : method(method) {}
    OBXMethodInfo* const method;
};

// The call record of `invokeBuiltinMethod`.
struct OBXBuiltinCall {
    InternedName className;
    OBXMethodInfo* method;
    int outputCount;
    yxArray_tag** outputs;
    int inputCount;
    yxArray_tag** inputs;
};

// The method description behind an interface pointer from `findMethods`; null for any other.
OBXMethodInfo* obxiToMethod(OBXInterface* member);

// Whether the class named `name` is `ancestor` or derives from it (defining classes as needed).
bool classConformsTo(InternedName name, InternedName ancestor);

class OBXClass {
public:
    // The class registered under the qualified name, defined or not; null when unknown.
    static OBXClass* getClass(InternedName name, OBXClass* context = nullptr);

    // `flags` as the package's `addClass` was given them (0 for the host's own classes).
    OBXClass(InternedName name, OBXClassInfo* info, OBXPackage* package, int flags = 0);
    OBXClass(OBXClass const&) = delete;
    OBXClass& operator=(OBXClass const&) = delete;
    ~OBXClass();

    // The class as a data type: the same interned name that finds it.
    InternedName getDataType() const noexcept { return m_name; }
    char const* getClassName() const noexcept { return m_name.c_str(); }
    // The last dot-separated part of the name, which names its constructor.
    std::string getShortName() const;
    OBXClassInfo* getInfo() const noexcept { return m_info; }
    OBXPackage* getPackage() const noexcept { return m_package; }
    // The number the description was registered with.
    int registrationFlags() const noexcept { return m_flags; }

    // Used by descriptions while they define the class. Each takes ownership
    // of what it is given as the call begins, also when it then fails.
    void addSuperclass(InternedName name, int a, int b, int c);
    void addProperty(OBXPropInfo* property);
    void addMethod(OBXMethodInfo* method);
    void addEnumerationValue(OBXEnumInfo* value);

    // Over properties, methods and enumeration values, in that order.
    OBXIterator* getMemberIterator();
    // Over the methods of that name, in the order they were added.
    OBXIterator* findMethods(InternedName name);
    // Runs a built-in method on `object`, filling the call's output slots.
    void invokeBuiltinMethod(OBXInterface* object, int mode, OBXBuiltinCall const& call, int flags);

    // What the host reads of a defined class (each defines it first).
    bool isDefined() const noexcept { return m_defined; }
    void ensureDefined();
    std::vector<InternedName> const& superclasses();
    // The three numbers each superclass was declared with, in the same order.
    std::vector<std::array<int, 3>> const& superclassArguments();
    OBXPropInfo* findProperty(std::string const& name);
    // The properties and the methods in the order the definition added them.
    std::vector<OBXPropInfo*> const& properties();
    std::vector<OBXMethodInfo*> const& methods();
    OBXMethodInfo* findMethod(std::string const& name);
    OBXMethodInfo* findConstructor();
    std::vector<OBXEnumInfo*> const& enumerationValues();
    // The built-in class this class is built on ("int32"), or the empty name.
    InternedName builtinBase();

    // A new description replaces the old one; the definition is made again on next need.
    void replaceInfo(OBXClassInfo* info, int flags);

private:
    void forgetDefinition() noexcept;

    InternedName m_name;
    OBXClassInfo* m_info;
    OBXPackage* m_package;
    int m_flags;
    bool m_defined = false;
    bool m_defining = false;
    std::vector<InternedName> m_superclasses;
    std::vector<std::array<int, 3>> m_superclassArguments;
    std::vector<OBXPropInfo*> m_properties;
    std::vector<OBXMethodInfo*> m_methods;
    std::vector<OBXEnumInfo*> m_enumerationValues;
    std::vector<std::unique_ptr<MethodInterface>> m_methodInterfaces;
};

} // namespace obel
