/*
 * Supplies package, class and method objects that give the host fixed answers and run functions
 * passed in by the test for the parts that vary. The package and class kinds write to one shared
 * Journal when the host initializes or defines them and again when they are destroyed, so a test
 * can check the order of those steps across objects. They hold the Journal by reference, so it
 * must outlive them. The method kind writes nothing; it forwards each invocation to its function.
 */
#pragma once
// Small descriptions of packages, classes and methods for driving the host
// stand-in without the scenario library. Each is built in place in a zeroed
// host block, as the library builds its own, so the host frees it with utFree.

#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/OBXPackageInfo.hpp"
#include "ut/Allocation.hpp"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace host_test {

// What the descriptions saw, shared by a test and the descriptions it hands over.
struct Journal {
    std::vector<std::string> events;
    std::vector<void*> released;
};

// The object starts at the block's own address. Whoever takes the pointer must run the destructor
// and then free the block with utFree; a plain delete would not match the allocation.
template <class Description, class... Args>
Description* inHostBlock(Args&&... args)
{
    void* block = utCalloc(1, sizeof(Description));
    return new (block) Description(std::forward<Args>(args)...);
}

class TestPackageInfo final : public obel::OBXPackageInfo {
public:
    TestPackageInfo(std::string name, Journal& journal, std::function<void(obel::OBXPackage*)> init = {})
        : m_name(std::move(name)), m_journal(journal), m_init(std::move(init))
    {
    }
    ~TestPackageInfo() override { m_journal.events.push_back("destroyed package " + m_name); }
    char const* getName() const override { return m_name.c_str(); }
    char const* getDescription() const override { return nullptr; }
    char const* getDetailedDescription() const override { return nullptr; }
    void* getMethodSelector() override { return nullptr; }
    void initializePackage(obel::OBXPackage* package) override
    {
        // Written before the callback runs, so events the callback causes come later in the
        // journal.
        m_journal.events.push_back("initialized " + package->qualifiedName().str());
        if (m_init) {
            m_init(package);
        }
    }
    bool isDestructible() const override { return true; }
    bool isLocked() const override { return true; }
    char const* getH1Line() const override { return nullptr; }
    char const* getHelpText() const override { return nullptr; }

private:
    std::string m_name;
    Journal& m_journal;
    std::function<void(obel::OBXPackage*)> m_init;
};

class TestClassInfo final : public obel::OBXClassInfo {
public:
    using Define = std::function<void(obel::OBXClass*)>;
    TestClassInfo(std::string qualifiedName, Journal& journal, Define define = {}, bool handle = true)
        : m_qualifiedName(std::move(qualifiedName)), m_journal(journal), m_define(std::move(define)), m_handle(handle)
    {
        // For "pkg.Foo" rfind gives 3 and the name becomes "Foo". Without a dot rfind gives npos,
        // npos + 1 wraps to 0, and the whole text is kept.
        m_name = m_qualifiedName.substr(m_qualifiedName.rfind('.') + 1);
    }
    ~TestClassInfo() override { m_journal.events.push_back("destroyed class " + m_qualifiedName); }
    char const* getName() const override { return m_name.c_str(); }
    char const* getQualifiedName() const override { return m_qualifiedName.c_str(); }
    char const* getAlternateName() const override { return getQualifiedName(); }
    void defineClass(obel::OBXClass* hostClass, obel::OBXClient*) override
    {
        m_journal.events.push_back("defined " + m_qualifiedName);
        if (m_define) {
            m_define(hostClass);
        }
    }
    void* getClassHook() override { return nullptr; }
    // Notes the address alone; the instance is neither read nor freed here.
    void releaseInstance(void* instance) override { m_journal.released.push_back(instance); }
    bool isHandleClass() const override { return m_handle; }

private:
    std::string m_qualifiedName;
    std::string m_name;
    Journal& m_journal;
    Define m_define;
    bool m_handle;
};

// A method whose invoke is a function; allocated through the host's operator new.
class TestMethod final : public obel::OBXMethodInfo {
public:
    using Invoke = std::function<void(void*, int*, yxArray_tag**, int, yxArray_tag**)>;
    TestMethod(std::string name, Invoke invoke)
        : m_name(std::move(name)), m_invoke(std::move(invoke)),
          m_signature(obel::OBXMethodSignature::createMethodSignature())
    {
    }
    char const* getName() const override { return m_name.c_str(); }
    // A borrowed pointer: the method keeps ownership, so it is valid only while the method lives.
    obel::OBXMethodSignature* getMethodSignature() const override { return m_signature.get(); }
    void invoke(void* host, int* outputCount, yxArray_tag** outputs, int inputCount, yxArray_tag** inputs) override
    {
        // Not guarded like the optional callbacks of the package and class: an empty Invoke would
        // throw std::bad_function_call here.
        m_invoke(host, outputCount, outputs, inputCount, inputs);
    }

private:
    std::string m_name;
    Invoke m_invoke;
    std::unique_ptr<obel::OBXMethodSignature> m_signature;
};

} // namespace host_test
