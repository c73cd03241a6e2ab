/*
 * Builds from tables the schema of the package class it is instantiated with, and can release the
 * handles of that build. The way in is initialize: under the registry's lock it clears away a live
 * root package with the same id, runs instantiate and weave inside one transaction, and registers
 * the root after the commit. instantiate has to finish before weave starts, since weave follows
 * the handles that instantiate stores. No state is kept here; the results go into the members of
 * self that the table rows point to.
 */
#pragma once
// How a metamodel package builds its schema in the meta registry, the same for
// every package: `M` is the package class (it befriends this template) and
// `Tables` its generated schema tables (kRootPackageId, kRootUri, kPackageName,
// kPackageUri, kClasses, kEnums and packageMember, the member of its package).

#include "model/metapackage/SchemaTables.hpp"
#include "model/metapackage/TypeRegistrations.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"
#include "qd/zero/meta/StandardTypes.hpp"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vel::schema {

// M must have a member called m_rootPackage, but its other package handle is reached through
// Tables::packageMember and may have any name. M also supplies createClass, createProperty and the
// other functions called on self.
template <class M, class Tables>
class PackageBuilder {
public:
    // Gives the same id on each call, which is how initialize recognises a root package from an
    // earlier build. The Uuid must have room for the whole table entry, since nothing else bounds
    // the copy.
    static qd::zero::Uuid rootPackageId()
    {
        qd::zero::Uuid id;
        std::copy(std::begin(Tables::kRootPackageId), std::end(Tables::kRootPackageId), id.begin());
        return id;
    }

    // The handle of every schema element in member order, as pointers to members,
    // so that the handles can be released in exactly the reverse order.
    template <class Visit>
    static void forEachHandleMember(Visit&& visit)
    {
        // The visitor is given pointers to members of several handle types, so it has to be
        // generic. The walk follows the tables, so their rows must be in the order in which M
        // declares its members.
        visit(&M::m_rootPackage);
        visit(Tables::packageMember);
        for (ClassSpec<M> const& cls : Tables::kClasses) {
            visit(cls.handle);
            for (PropertySpec<M> const& property : cls.properties) {
                visit(property.handle);
            }
        }
        for (EnumSpec<M> const& enumeration : Tables::kEnums) {
            visit(enumeration.handle);
            for (LiteralSpec<M> const& literal : enumeration.literals) {
                visit(literal.handle);
            }
        }
    }

    // Only empties the handles; what a failed build created is undone by its abandoned
    // transaction. Going backwards, literals are released before their enumeration, properties
    // before their class, and the two packages last.
    static void releaseHandles(M& self) noexcept
    {
        std::vector<qd::zero::ModelElement*> handles;
        forEachHandleMember([&](auto member) { handles.push_back(&(self.*member)); });
        std::for_each(handles.rbegin(), handles.rend(), [](qd::zero::ModelElement* handle) { handle->reset(); });
    }

    static void initialize(M& self)
    {
        qd::zero::meta::MetaRegistry* registry = &qd::zero::meta::MetaRegistry::getInstance();
        // Taken before the model is fetched and held until the new root is registered. instantiate
        // locks the same mutex again on this thread, so it must be one that its owner may take
        // twice.
        std::lock_guard lock(registry->getMutex());
        qd::zero::Model model = registry->getModel();
        qd::zero::Model::Thawer thawed = registry->getFreezer().thaw();
        qd::zero::meta::PropertySerializerRegistry* serializers = &qd::zero::meta::PropertySerializerRegistry::getInstance();

        // Held until the end, as the stale package must outlive its own removal.
        qd::zero::ModelElement stale = model->findElement(rootPackageId(), qd::zero::Model::FindBehavior::IncludeDestroyed);
        if (stale && stale->alive) {
            // If the cast gives a null handle, unregistering is passed an empty URI and the
            // handler below has nothing to register again.
            qd::zero::meta::Package oldRoot = qd::zero::handleCast<qd::zero::meta::Package>(stale);
            try {
                qd::zero::Transaction removal = model->beginTransaction(true);
                // Done before destroy, so the URI is read while the package is still alive.
                self.unregisterRootPackage(oldRoot ? oldRoot->getUri() : std::u16string());
                stale->destroy();
                removal.commit();
            } catch (...) {
                // The abandoned removal has brought the old root back to life;
                // its registration, which no transaction undoes, comes back too.
                if (oldRoot && oldRoot->alive) {
                    self.registerRootPackage(oldRoot);
                }
                throw;
            }
        }

        // If a step before the commit throws, unwinding destroys this transaction uncommitted. The
        // handles already stored in self stay set, so the caller has to release them.
        qd::zero::Transaction build = model->beginTransaction(true);
        self.m_rootPackage = qd::zero::meta::Package::create(model, rootPackageId());
        self.m_rootPackage->setName(u"");
        self.m_rootPackage->setUri(Tables::kRootUri);
        instantiate(self, registry);
        weave(self, registry, serializers);
        build.commit();
        self.registerRootPackage(self.m_rootPackage);
    }

    static void instantiate(M& self, qd::zero::meta::MetaRegistry* registry)
    {
        std::lock_guard lock(registry->getMutex());
        qd::zero::Model model = registry->getModel();
        qd::zero::Model::Thawer thawed = registry->getFreezer().thaw();

        self.*Tables::packageMember = self.createPackage(Tables::kPackageName, Tables::kPackageUri);

        for (ClassSpec<M> const& cls : Tables::kClasses) {
            self.*cls.handle = self.createClass(cls.name, cls.qualifiedName, false, cls.id);
            for (PropertySpec<M> const& spec : cls.properties) {
                qd::zero::meta::Property& property = self.*spec.handle;
                // Only plain attributes are given here. Owner, type and key wait for weave, as a
                // row may name a class, enumeration or property whose handle is still empty at
                // this point.
                property = self.createProperty(spec.name, spec.shape, spec.containment, spec.id);
                if (spec.ordered) {
                    property->setIsOrdered(true);
                }
                if (spec.unique) {
                    property->setIsUnique(true);
                }
                // DefaultSpec's factory functions leave the literal pointer null except for
                // Kind::Literal, so a string may be built from it only in that case. For example,
                // literalName(u"InModel") sets that text, absent() sets boost::none, and notSet()
                // leads to no call.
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
                // The index comes from the row and not from the position in this loop, so the two
                // agree only if the table keeps them so.
                self.setPropertyIndex(property, spec.index);
            }
        }

        for (EnumSpec<M> const& enumeration : Tables::kEnums) {
            self.*enumeration.handle = self.createEnum(enumeration.name, enumeration.id);
            for (LiteralSpec<M> const& literal : enumeration.literals) {
                self.*literal.handle = self.createEnumLiteral(literal.name, literal.value, literal.id);
            }
        }
    }

    static void weave(M& self, qd::zero::meta::MetaRegistry* registry, qd::zero::meta::PropertySerializerRegistry* serializers)
    {
        (self.*Tables::packageMember)->setParentPackage(self.m_rootPackage);

        for (ClassSpec<M> const& cls : Tables::kClasses) {
            qd::zero::meta::Class const& type = self.*cls.handle;
            type->setOwningPackage(self.*Tables::packageMember);
            type->setSuperclass(qd::zero::ModelElement::metaClass());
            for (PropertySpec<M> const& spec : cls.properties) {
                qd::zero::meta::Property const& property = self.*spec.handle;
                property->setOwningType(type);
                // Pointers to class and to enumeration members share the last branch. A foreign
                // class is fetched by calling get only now, so its package must have been built
                // before this one is woven.
                std::visit(
                    [&](auto const& ref) {
                        using Ref = std::decay_t<decltype(ref)>;
                        if constexpr (std::is_same_v<Ref, PrimitiveRef>) {
                            property->setType(registry->getType(ref.name));
                        } else if constexpr (std::is_same_v<Ref, ForeignClassRef>) {
                            property->setType(ref.get());
                        } else {
                            property->setType(self.*ref);
                        }
                    },
                    spec.type);
                // A null pointer to member tests as false, so a property without a key gets no
                // qualifier. The uniqueness flag after it is set either way.
                if (spec.qualifiedBy) {
                    property->setQualifiedBy(self.*spec.qualifiedBy);
                }
                property->setIsQualificationUnique(true);
            }
            // The two creators are passed on as they stand, null included.
            registerClassType(*registry, type, cls.createCollection, cls.createBuilder, cls.scopedName, cls.dottedName);
        }

        for (EnumSpec<M> const& enumeration : Tables::kEnums) {
            qd::zero::meta::Enum const& type = self.*enumeration.handle;
            type->setOwningPackage(self.*Tables::packageMember);
            type->setUnderlyingType(qd::zero::meta::StandardTypes::integer());
            for (LiteralSpec<M> const& literal : enumeration.literals) {
                (self.*literal.handle)->setParentEnum(type);
            }
            // Comes last, when the literals have their parent. registerSerializers is handed over
            // together with the serializer registry and is not called here.
            registerEnumType(*registry, *serializers, type, enumeration.createCollection, enumeration.registerSerializers,
                             enumeration.scopedName, enumeration.dottedName);
        }
    }
};

} // namespace vel::schema
