/*
 * Enters package and class descriptions in the host's tables under dotted qualified names.
 * Top-level and nested packages take one path, which finds or creates the package, stores the
 * description and then calls it back, and that callback can add classes and subpackages in turn.
 * Packages and classes share one set of names, so each registration first looks in the other's
 * table.
 */
#include "obel/OBXPackage.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/HostError.hpp"
#include "obel/HostState.hpp"
#include "obel/HostThread.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXPackageInfo.hpp"

#include <memory>

namespace obel {
namespace {

// The host owns a description from the moment it is offered, also when it refuses it.
struct DeleteInfo {
    template <class Info>
    void operator()(Info* info) const noexcept
    {
        delete info;
    }
};

std::string nameOr(char const* name)
{
    return name == nullptr ? std::string() : std::string(name);
}

} // namespace

OBXPackageInfo::~OBXPackageInfo() = default;

bool OBXPackageInfo::attemptToLoadSubPackage(char const*)
{
    return false;
}

void OBXPackageInfo::throwErrorForDefinitionOfExistingName(char const* name)
{
    matrix::raiseHostError("NameAlreadyDefined", {kq::i18n::utf8_to_ustring(nameOr(name))});
}

bool OBXPackageInfo::attemptToLoadClass(char const*)
{
    return false;
}

bool OBXPackageInfo::attemptToLoadFunction(char const*)
{
    return false;
}

bool OBXPackageInfo::attemptToLoadType(char const*)
{
    return false;
}

OBXClassInfo::~OBXClassInfo() = default;

OBXPackage* OBXPackage::addPackage(OBXPackageInfo* info)
{
    return registerInfo(info, nullptr);
}

OBXPackage* OBXPackage::getPackage(InternedName qualifiedName)
{
    auto& packages = detail::hostState().packages;
    auto const found = packages.find(qualifiedName);
    return found == packages.end() ? nullptr : found->second.get();
}

OBXPackage::OBXPackage(InternedName qualifiedName, OBXPackage* parent)
    : m_qualifiedName(qualifiedName), m_parent(parent)
{
}

OBXPackage::~OBXPackage()
{
    for (auto it = m_infos.rbegin(); it != m_infos.rend(); ++it) {
        delete *it;
    }
}

OBXPackage* OBXPackage::addSubPackage(OBXPackageInfo* info)
{
    return registerInfo(info, this);
}

OBXPackage* OBXPackage::registerInfo(OBXPackageInfo* offered, OBXPackage* parent)
{
    std::unique_ptr<OBXPackageInfo, DeleteInfo> info(offered);
    detail::HostEntry const inHost;
    std::string const own = nameOr(info->getName());
    // A description named "b" registered inside package "a" becomes "a.b"; at top level its own
    // name is the whole key.
    InternedName const qualified
        = internal::makeInterned(parent == nullptr ? own : parent->m_qualifiedName.str() + "." + own);
    if (OBXClass::getClass(qualified) != nullptr) {
        info->throwErrorForDefinitionOfExistingName(qualified.c_str());
    }
    detail::HostState& state = detail::hostState();
    OBXPackage* package = getPackage(qualified);
    if (package == nullptr) {
        auto created = std::make_unique<OBXPackage>(qualified, parent);
        package = created.get();
        state.packages.emplace(qualified, std::move(created));
    }
    OBXPackageInfo* owned = info.release();
    package->m_infos.push_back(owned);
    // The package is already in the table and holds the description, so the callback can find it
    // and register into it. If the callback throws, both stay registered.
    owned->initializePackage(package);
    return package;
}

OBXClass* OBXPackage::addClass(OBXClassInfo* offered, int flags)
{
    std::unique_ptr<OBXClassInfo, DeleteInfo> info(offered);
    detail::HostEntry const inHost;
    std::string qualified = nameOr(info->getQualifiedName());
    // Without a qualified name the class is placed under this package: "C" in package "a.b"
    // becomes "a.b.C". A name that is given is used as it stands.
    if (qualified.empty()) {
        qualified = m_qualifiedName.str() + "." + nameOr(info->getName());
    }
    InternedName const name = internal::makeInterned(qualified);
    if (getPackage(name) != nullptr) {
        // The package's first description raises the refusal, so one must be present; registerInfo
        // appends it before the callback runs.
        m_infos.front()->throwErrorForDefinitionOfExistingName(name.c_str());
    }
    if (OBXClass* existing = OBXClass::getClass(name)) {
        // The existing class object is kept and m_classNames is left alone, so registering again
        // adds no duplicate entry.
        existing->replaceInfo(info.release(), flags);
        return existing;
    }
    // The guard keeps the description until the class object exists, so a failed allocation still
    // frees it.
    auto created = std::make_unique<OBXClass>(name, info.get(), this, flags);
    info.release();
    OBXClass* hostClass = created.get();
    detail::hostState().classes.emplace(name, std::move(created));
    m_classNames.push_back(name);
    return hostClass;
}

} // namespace obel
