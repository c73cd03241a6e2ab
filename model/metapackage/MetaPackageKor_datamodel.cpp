/*
 * Builds the metamodel of package vel in the meta registry from the schema tables and keeps a
 * handle on each schema element in one package object. The first getInstance call runs the
 * constructor, which has initialize remove a live root package found under the same id and then
 * build the new one inside a transaction. The build takes two passes: instantiate_vel creates the
 * elements with their plain attributes, and weave_vel then links them, since a link may point to
 * an element that comes later in the tables. A failure releases the handles and reaches the
 * caller.
 */
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "model/metapackage/TypeRegistrations.hpp"
#include "model/metapackage/VelSchema.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"
#include "qd/zero/meta/StandardTypes.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

using namespace qd::zero;
using namespace vel::schema;

namespace {

// The id is the same for each build, so initialize uses it both to find an earlier root package
// and to create the new one. The table must not hold more than a Uuid has room for, as the copy
// stops only at the table's end.
Uuid rootPackageId()
{
    Uuid id;
    std::copy(std::begin(kRootPackageId), std::end(kRootPackageId), id.begin());
    return id;
}

// The handle of every schema element in member order, as pointers to members,
// so that the handles can be released in exactly the reverse order.
template <class Visit>
void forEachHandleMember(Visit&& visit)
{
    visit(&M::m_rootPackage);
    visit(&M::m_velPackage);
    for (ClassSpec const& cls : kClasses) {
        visit(cls.handle);
        for (PropertySpec const& property : cls.properties) {
            visit(property.handle);
        }
    }
    for (EnumSpec const& enumeration : kEnums) {
        visit(enumeration.handle);
        for (LiteralSpec const& literal : enumeration.literals) {
            visit(literal.handle);
        }
    }
}

} // namespace

MetaPackageKor_datamodel* MetaPackageKor_datamodel::getInstance()
{
    // A throwing constructor leaves the static uninitialised, so the next call
    // builds again from the start. The object is never destroyed.
    static MetaPackageKor_datamodel* const instance = new MetaPackageKor_datamodel();
    return instance;
}

MetaPackageKor_datamodel::MetaPackageKor_datamodel()
{
    // The members are still alive in the handler, so the handles can be emptied in a set order
    // before the language destroys them.
    try {
        initialize();
    } catch (...) {
        releaseHandles();
        throw;
    }
}

void MetaPackageKor_datamodel::releaseHandles() noexcept
{
    // Collecting the addresses first lets the tables be walked forwards and the result backwards:
    // the last enumeration's last literal is reset first, m_velPackage next to last and
    // m_rootPackage last. After a build that stopped partway, the list also includes members not
    // assigned yet.
    std::vector<ModelElement*> handles;
    forEachHandleMember([&](auto member) { handles.push_back(&(this->*member)); });
    std::for_each(handles.rbegin(), handles.rend(), [](ModelElement* handle) { handle->reset(); });
}

void MetaPackageKor_datamodel::initialize()
{
    meta::MetaRegistry* registry = &meta::MetaRegistry::getInstance();
    // Held over the removal, the build and the registration, so a thread that takes this mutex
    // sees none of the steps in between. Locals die in reverse order, so the Thawer goes before
    // the mutex is released.
    std::lock_guard lock(registry->getMutex());
    Model model = registry->getModel();
    Model::Thawer thawed = registry->getFreezer().thaw();
    meta::PropertySerializerRegistry* serializers = &meta::PropertySerializerRegistry::getInstance();

    // Held until the end, as the stale package must outlive its own removal.
    ModelElement stale = model->findElement(rootPackageId(), Model::FindBehavior::IncludeDestroyed);
    // The lookup also returns destroyed elements, and only a live one needs removing.
    if (stale && stale->alive) {
        meta::Package oldRoot = handleCast<meta::Package>(stale);
        try {
            // The removal has its own transaction, committed before the build begins, so the old
            // root is gone when the new one is created under its id.
            Transaction removal = model->beginTransaction(true);
            unregisterRootPackage(oldRoot ? oldRoot->getUri() : std::u16string());
            stale->destroy();
            removal.commit();
        } catch (...) {
            // The abandoned removal has brought the old root back to life;
            // its registration, which no transaction undoes, comes back too.
            if (oldRoot && oldRoot->alive) {
                registerRootPackage(oldRoot);
            }
            throw;
        }
    }

    Transaction build = model->beginTransaction(true);
    m_rootPackage = meta::Package::create(model, rootPackageId());
    m_rootPackage->setName(u"");
    m_rootPackage->setUri(kRootUri);
    instantiate_vel(registry);
    weave_vel(registry, serializers);
    build.commit();
    // Comes after the commit, so a build that throws earlier is never registered.
    registerRootPackage(m_rootPackage);
}

void MetaPackageKor_datamodel::instantiate_vel(meta::MetaRegistry* registry)
{
    // initialize already holds this mutex when it calls here, so the nested lock relies on a mutex
    // that its owner may take again.
    std::lock_guard lock(registry->getMutex());
    Model model = registry->getModel();
    Model::Thawer thawed = registry->getFreezer().thaw();

    m_velPackage = createPackage(u"vel", kVelUri);

    for (ClassSpec const& cls : kClasses) {
        this->*cls.handle = createClass(cls.name, std::u16string(u"vel.") + cls.name, false, cls.id);
        for (PropertySpec const& spec : cls.properties) {
            // A reference to the member itself, so the assignment below stores the new handle
            // where weave_vel and releaseHandles look for it.
            meta::Property& property = this->*spec.handle;
            property = createProperty(spec.name, spec.shape, spec.containment, spec.id);
            if (spec.ordered) {
                property->setIsOrdered(true);
            }
            if (spec.unique) {
                property->setIsUnique(true);
            }
            // Absent and NotSet differ: the first calls the setter with boost::none, the second
            // does not call it.
            switch (spec.defaultValue.kind) {
            case DefaultSpec::Kind::Absent:
                property->setDefaultValue(boost::none);
                break;
            case DefaultSpec::Kind::Literal:
                property->setDefaultValue(std::u16string(spec.defaultValue.literal));
                break;
            case DefaultSpec::Kind::NotSet:
                break;
            }
            setPropertyIndex(property, spec.index);
        }
    }

    for (EnumSpec const& enumeration : kEnums) {
        this->*enumeration.handle = createEnum(enumeration.name, enumeration.id);
        for (LiteralSpec const& literal : enumeration.literals) {
            this->*literal.handle = createEnumLiteral(literal.name, literal.value, literal.id);
        }
    }
}

void MetaPackageKor_datamodel::weave_vel(meta::MetaRegistry* registry, meta::PropertySerializerRegistry* serializers)
{
    m_velPackage->setParentPackage(m_rootPackage);

    for (ClassSpec const& cls : kClasses) {
        meta::Class const& type = this->*cls.handle;
        type->setOwningPackage(m_velPackage);
        type->setSuperclass(ModelElement::metaClass());
        for (PropertySpec const& spec : cls.properties) {
            meta::Property const& property = this->*spec.handle;
            property->setOwningType(type);
            // A primitive type is looked up in the registry by name. The other kinds are pointers
            // to members of this object, which instantiate_vel has already filled whatever the
            // order of the rows.
            std::visit(
                [&](auto const& ref) {
                    using Ref = std::decay_t<decltype(ref)>;
                    if constexpr (std::is_same_v<Ref, PrimitiveRef>) {
                        property->setType(registry->getType(ref.name));
                    } else {
                        property->setType(this->*ref);
                    }
                },
                spec.type);
            // The key is one fixed property, so a row only says whether it applies. Its handle is
            // set even if its class comes later in the tables.
            if (spec.keyedByVariableName) {
                property->setQualifiedBy(m_Variable_name);
            }
            property->setIsQualificationUnique(true);
        }
        registerClassType(*registry, type, cls.scopedName, cls.dottedName);
    }

    for (EnumSpec const& enumeration : kEnums) {
        meta::Enum const& type = this->*enumeration.handle;
        type->setOwningPackage(m_velPackage);
        type->setUnderlyingType(meta::StandardTypes::integer());
        for (LiteralSpec const& literal : enumeration.literals) {
            (this->*literal.handle)->setParentEnum(type);
        }
        // Registered once its package, underlying type and literals are linked.
        registerEnumType(*registry, *serializers, type, enumeration.scopedName, enumeration.dottedName);
    }
}
