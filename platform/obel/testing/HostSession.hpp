#pragma once
// A small driver through which a test acts as a script would: it loads a
// library and enters its module, finds classes, constructs objects, reads and
// writes properties, calls methods and drops objects, each the way the host
// does it. Every array it hands out belongs to the caller; inputs stay the
// caller's. One session drives one library at a time.

#include "obel/InternedName.hpp"
#include "obel/OBXPropInfo.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct yxArray_tag;

namespace obel {
class OBXClass;
class OBXMethodInfo;
}

namespace obel::testing {

struct CallResult {
    // As the method left it.
    int outputCount = 0;
    // One array per slot the caller offered; raw scalar outputs come back as scalar arrays.
    std::vector<yxArray_tag*> outputs;
};

class HostSession {
public:
    HostSession() = default;
    HostSession(HostSession const&) = delete;
    HostSession& operator=(HostSession const&) = delete;
    // Unloads a library still loaded.
    ~HostSession();

    // dlopen the library and call its module entry "QvInitialize_<module>".
    void load(std::string const& path, std::string const& module);
    // Calls "QvTerminate_<module>", makes the host forget the library's packages
    // and classes, and closes it; a later `load` starts from nothing.
    void unload();
    bool loaded() const noexcept { return m_library != nullptr; }
    // Calls the module entry again.
    void enterModule();

    // The class of that name, or null; defined when it is first needed.
    OBXClass* findClass(std::string const& name) const;

    // A new object of the class, built by its constructor.
    yxArray_tag* construct(std::string const& className, std::vector<yxArray_tag*> const& inputs = {});

    // A property of the first object in `object`, as an array: a "double
    // scalar" or "logical scalar" word becomes a scalar array, any other word
    // is the getter's array, copied; the word goes back to the property
    // (`releaseValue`) in every case.
    yxArray_tag* get(yxArray_tag const* object, std::string const& property);
    // The word itself, for scalar properties; it is handed back as well.
    OBXValue getWord(yxArray_tag const* object, std::string const& property);
    // Writes a property: a scalar array becomes the scalar word; for any
    // other type, input that is not an object of the property's class goes
    // first through the host's conversion from "any" when one is registered.
    void set(yxArray_tag const* object, std::string const& property, yxArray_tag const* value);
    void setWord(yxArray_tag const* object, std::string const& property, OBXValue word);

    // A method of the class, with `outputCount` outputs requested; without
    // slots the method is given none at all (a null slot array).
    CallResult call(std::string const& className, std::string const& method, std::vector<yxArray_tag*> const& inputs,
                    int outputCount, bool withSlots = true);
    // A method of the object's class with the object as first input.
    CallResult callOn(yxArray_tag* object, std::string const& method, std::vector<yxArray_tag*> const& inputs,
                      int outputCount, bool withSlots = true);

    // Lets go of an object: when no array holds it any more the host calls
    // the class description's `releaseInstance`.
    void drop(yxArray_tag* object);

private:
    OBXPropInfo& property(yxArray_tag const* object, std::string const& name);
    CallResult invoke(OBXMethodInfo& method, std::vector<yxArray_tag*> inputs, int outputCount, bool withSlots);

    void* m_library = nullptr;
    std::string m_module;
};

} // namespace obel::testing
