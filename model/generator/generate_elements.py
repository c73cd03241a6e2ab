#!/usr/bin/env python3
"""Writes the per-class code of the element classes from a schema.

Every algorithm lives in the shared templates of model/pattern; what is
written here per class is its shape: the handle, Impl, Storage, BuilderImpl,
Builder and Constrainables with one field per property, and members that are
one-line calls into those templates.

    generate_elements.py            write every target below
    generate_elements.py --check    compare the committed files with what would
                                    be written now; exit 1 and show a diff when
                                    they differ

A schema (JSON, see vel_schema.json) names the namespace, the enumerations
with their literals, and the classes with their properties in index order.
A property has a `name` and a `kind`:
    text, real, boolean, enumeration (`type`: an enumeration of the schema),
    reference (`target`: a class of the schema, or one elsewhere together with
    `targetModule`, its header path without suffix),
and later referenceList, containmentMap, integerList. Optional `meta` names
the property's member of MetaPackageKor_datamodel (default m_<Class>_<name>);
a class's optional `metaClass` names its class member (default m_<Class>Class).

To add a class: list it under `classes` in TARGETS. To add a kind: give it a
row in KINDS and a descriptor in model/pattern; the rest follows.
"""

import argparse
import difflib
import json
import sys
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = "model/generator/generate_elements.py"

# What is written: a schema, the classes to take from it (all when None) and
# the folder (relative to the repository root, also the include prefix).
TARGETS = [
    {"schema": "model/generator/vel_schema.json", "classes": ["SimulationSettings", "BehaviorType"], "out": "model"},
    {"schema": "tests/model/pattern/holder_schema.json", "classes": None, "out": "tests/model/pattern/generated"},
]


@dataclass(frozen=True)
class Kind:
    group: int  # field order: 0 values (and the integer list), 1 single references, 2 reference collections
    descriptor: str  # "value" or "reference"


KINDS = {
    "text": Kind(0, "value"),
    "real": Kind(0, "value"),
    "boolean": Kind(0, "value"),
    "enumeration": Kind(0, "value"),
    "reference": Kind(1, "reference"),
}
LATER_KINDS = {"referenceList", "containmentMap", "integerList"}

VALUE_TYPES = {"text": "std::u16string", "real": "double", "boolean": "bool"}
VALUE_KINDS = {"text": "pattern::TextKind", "real": "pattern::RealKind", "boolean": "pattern::BooleanKind"}
VALUE_PARAMETERS = {"text": "std::u16string const&", "real": "double", "boolean": "bool"}
# What a field starts at in Impl and BuilderImpl (and Storage, but for enumerations).
INITIAL = {"text": "", "real": " = 0.0", "boolean": " = false"}


def cap(name):
    return name[0].upper() + name[1:]


@dataclass
class Property:
    name: str
    index: int
    kind: str
    cpp_type: str  # field and query type
    parameter: str  # setter parameter
    kind_type: str  # pattern kind (value properties)
    initial: str  # initializer in Impl and BuilderImpl
    storage_initial: str
    meta: str
    target_module: str = ""  # reference target's header path without suffix
    target_forward: tuple = ()  # (namespace, class) of a reference target

    @property
    def cap(self):
        return cap(self.name)

    @property
    def descriptor(self):
        return cap(self.name) + "Property"

    @property
    def is_reference(self):
        return KINDS[self.kind].descriptor == "reference"


@dataclass
class ElementClass:
    namespace: str
    name: str
    doc: str
    meta_class: str
    properties: list  # in index order
    enumerations_header: str
    schema_path: str
    module_prefix: str  # include path of this class's files without suffix

    @property
    def fields(self):
        """The properties in field order: values, then single references, then collections."""
        return sorted(self.properties, key=lambda p: (KINDS[p.kind].group, p.index))

    @property
    def references(self):
        return [p for p in self.fields if p.is_reference]

    @property
    def values(self):
        return [p for p in self.fields if not p.is_reference]


def load_classes(schema_path, wanted, out):
    schema = json.loads((ROOT / schema_path).read_text())
    namespace = schema["namespace"]
    enumerations = schema.get("enumerations", {})
    by_name = {c["name"]: c for c in schema["classes"]}
    names = wanted if wanted is not None else list(by_name)
    classes = []
    for name in names:
        spec = by_name[name]
        properties = [make_property(namespace, name, enumerations, by_name, out, i + 1, p)
                      for i, p in enumerate(spec["properties"])]
        classes.append(ElementClass(
            namespace=namespace, name=name, doc=spec.get("doc", ""),
            meta_class=spec.get("metaClass", f"m_{name}Class"), properties=properties,
            enumerations_header=schema.get("enumerationsHeader", ""), schema_path=schema_path,
            module_prefix=f"{out}/{name}"))
    return classes


def make_property(namespace, class_name, enumerations, by_name, out, index, spec):
    name, kind = spec["name"], spec["kind"]
    meta = spec.get("meta", f"m_{class_name}_{name}")
    if kind in LATER_KINDS:
        raise SystemExit(f"{class_name}.{name}: kind {kind} has no templates yet")
    if kind not in KINDS:
        raise SystemExit(f"{class_name}.{name}: unknown kind {kind}")
    if kind in VALUE_TYPES:
        return Property(name, index, kind, VALUE_TYPES[kind], VALUE_PARAMETERS[kind], VALUE_KINDS[kind],
                        INITIAL[kind], INITIAL[kind], meta)
    if kind == "enumeration":
        enum = spec["type"]
        first = enumerations[enum][0]
        return Property(name, index, kind, enum, f"{enum} const&", f"pattern::EnumerationKind<{enum}>",
                        f" = {enum}::{first}", "{}", meta)
    target = spec["target"]
    if target in by_name:
        target_ns, target_class, module = namespace, target, f"{out}/{target}"
    else:
        target_ns, _, target_class = target.rpartition("::")
        module = spec["targetModule"]
    qualified = target_class if target_ns == namespace else f"{target_ns}::{target_class}"
    return Property(name, index, kind, qualified, f"{qualified} const&", "", "", "", meta,
                    target_module=module, target_forward=(target_ns, target_class))


# ---------------------------------------------------------------- writing

def banner(element):
    return (f"// Generated by {GENERATOR} from {element.schema_path}.\n"
            "// Do not edit: change the schema or the generator and run it again.\n")


def query_type(p, owner):
    if p.is_reference:
        return f"pattern::ClassRelationQuery<{p.cpp_type}, {owner}>"
    return f"pattern::ClassValueQuery<{p.cpp_type}, {owner}>"


def instance_query_type(p):
    if p.is_reference:
        return f"pattern::InstanceRelationQuery<{p.cpp_type}>"
    return f"pattern::InstanceValueQuery<{p.cpp_type}>"


def handle_header(e):
    forwards = sorted({p.target_forward for p in e.references if p.target_forward != (e.namespace, e.name)})
    out = ["#pragma once", banner(e).rstrip("\n"),
           f"//\n// The handle of vel class {e.name}: {e.doc}.",
           "// Impl, Builder and Constrainables are in the class's full header.", ""]
    out.append('#include "model/pattern/ElementHandle.hpp"')
    out.append('#include "model/pattern/Queries.hpp"')
    if any(p.kind == "enumeration" for p in e.properties):
        out.append(f'#include "{e.enumerations_header}"')
    out += ["", "#include <boost/uuid/uuid.hpp>", "", "#include <string>", ""]
    for ns, cls in forwards:
        out.append(f"namespace {ns} {{\nclass {cls};\n}}")
    if forwards:
        out.append("")
    out.append(f"namespace {e.namespace} {{")
    out.append("")
    out.append(f"class {e.name} : public pattern::ElementHandle<{e.name}> {{")
    out.append("public:")
    out.append("    class Impl;")
    out.append("    class Builder;")
    out.append("    class Constrainables;")
    out.append("")
    out.append(f"    {e.name}() noexcept = default;")
    out.append(f"    explicit {e.name}(Impl* impl) noexcept;")
    out.append("")
    out.append("    // The class in the metamodel; the first call builds the metamodel.")
    out.append("    static qd::zero::meta::Class const& metaClass();")
    out.append("")
    out.append("    // Class-level query handles, one per property: the same object on every call.")
    for p in e.properties:
        out.append(f"    static {query_type(p, e.name)} const& {p.name}();")
    out.append("};")
    out.append("")
    out.append(f"}} // namespace {e.namespace}")
    return "\n".join(out) + "\n"


def full_header(e):
    n = len(e.properties)
    out = ["#pragma once", banner(e).rstrip("\n"),
           f"//\n// vel class {e.name}: {e.doc}.", "//",
           "// Properties (index: name, kind): " + "; ".join(f"{p.index}: {p.name}, {p.kind}" for p in e.properties) + ".",
           "// Fields of Impl, Storage, BuilderImpl and Constrainables are in field order: values, then single",
           "// references, then collections, each in index order. Fields are public for the shared templates",
           "// (model/pattern), which reach them through member pointers; callers use the accessors.", ""]
    out.append(f'#include "{e.module_prefix}Handle.hpp"')
    for module in sorted({p.target_module for p in e.references if p.target_module != e.module_prefix}):
        out.append(f'#include "{module}Handle.hpp"')
    out.append('#include "model/pattern/Builders.hpp"')
    out.append('#include "model/pattern/Queries.hpp"')
    out += ['', '#include "qd/zero/Builder.hpp"', '#include "qd/zero/ModelElementImpl.hpp"',
            '#include "qd/zero/ProxyId.hpp"', '#include "qd/zero/Value.hpp"', '#include "qd/zero/query/Query.hpp"', '',
            "#include <boost/optional.hpp>", "#include <boost/uuid/uuid.hpp>", "",
            "#include <cstddef>", "#include <cstdint>", "#include <memory>", "#include <string>", "#include <utility>",
            "", f"namespace {e.namespace} {{", ""]
    out += impl_class(e, n) + [""] + storage_class(e) + [""] + builder_impl_class(e) + [""]
    out += builder_class(e) + [""] + constrainables_class(e) + ["", f"}} // namespace {e.namespace}"]
    return "\n".join(out) + "\n"


TAG = "qd::zero::ModelElementImpl::ReflectionPrivateTag"
FRAMEWORK_STORAGE = "qd::zero::ModelElementImpl::Storage"


def impl_class(e, n):
    out = [f"class {e.name}::Impl : public qd::zero::ModelElement::Impl {{", "public:",
           "    class Storage;", "    class BuilderImpl;", "    template <class FinalBuilder>",
           "    using BuilderBase = pattern::BuilderBase<Impl, FinalBuilder>;", f"    using Handle = {e.name};", "",
           f"    static constexpr std::size_t propertyCount = {n};", "",
           "    // Every field at its initial value.",
           "    Impl(qd::zero::Model const& model, boost::uuids::uuid const& id);",
           "    // The builder's recorded values (initial ones where no bit is set), then its references.",
           "    Impl(BuilderImpl& builder, boost::uuids::uuid const& id);",
           "    ~Impl() override;", ""]
    for p in e.properties:
        if p.is_reference:
            out += [f"    // {p.name} [{p.index}]: resolving getter, presence without resolution, raw and notifying setters.",
                    f"    {p.cpp_type} get{p.cap}() const;",
                    f"    bool has{p.cap}() const noexcept;",
                    f"    void basicSet{p.cap}({p.parameter} value);",
                    f"    void set{p.cap}({p.parameter} value);"]
        else:
            ret = f"{p.cpp_type} const&" if p.kind == "text" else p.cpp_type
            out += [f"    // {p.name} [{p.index}]",
                    f"    {ret} get{p.cap}() const noexcept {{ return {p.name}; }}",
                    f"    void set{p.cap}({p.parameter} value);"]
    out += ["", "    // A new handle on this element.", f"    {e.name} This() const;",
            "    // Creates the contained children the builder holds, once this element is reported created.",
            "    void cascadeCreation(BuilderImpl& builder);", "",
            "    qd::zero::meta::Class getMetaClass() const override;",
            f"    bool hasPropertyValue(qd::zero::meta::Property const& property, {TAG} const& tag) const override;",
            f"    qd::zero::Value getPropertyValue(qd::zero::meta::Property const& property, {TAG} const& tag) const override;",
            "    void setPropertyValue(qd::zero::meta::Property const& property, qd::zero::Value const& value,",
            f"                          {TAG} const& tag) override;",
            "    qd::zero::meta::Property getPropertyByIndex(std::uint64_t index) const override;",
            "    void inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;",
            "    void inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;",
            "    bool inverseContainsProxyTo(qd::zero::ModelElement const& element,",
            "                                qd::zero::meta::Property const& property) const override;",
            "    void disassociateIncoming() override;",
            "    void convertReferencesToProxies(bool keep, boost::optional<qd::zero::ProxyId> const& id) override;",
            "    void basicDisassociateAll() override;",
            "    Changes* createChanges() const override;",
            f"    {FRAMEWORK_STORAGE}* createStorage() const override;",
            f"    void copyValue({FRAMEWORK_STORAGE}* storage, std::uint64_t index) const override;",
            f"    void copyStateFromStorage({FRAMEWORK_STORAGE}* storage) override;", ""]
    for p in e.fields:
        out.append(f"    {p.cpp_type} {p.name}{p.initial};")
    out.append("};")
    return out


def storage_class(e):
    out = [f"// The old values of an element while a transaction changes it.",
           f"class {e.name}::Impl::Storage : public {FRAMEWORK_STORAGE} {{", "public:",
           f"    using {FRAMEWORK_STORAGE}::Storage;", "",
           "    void revertUnchanged(qd::zero::ModelElementImpl& element) override;",
           f"    qd::zero::Value getOldValue(qd::zero::meta::Property const& property, {TAG} const& tag) const override;",
           ""]
    for p in e.fields:
        out.append(f"    {p.cpp_type} {p.name}{p.storage_initial};")
    out.append("};")
    return out


def builder_impl_class(e):
    out = ["// The values a builder collects, one field per property; each is read only when",
           "// its bit is set in the builder's bit set.",
           f"class {e.name}::Impl::BuilderImpl {{", "public:",
           "    explicit BuilderImpl(qd::zero::ModelElement::Builder& builder) noexcept : builder(builder) {}",
           "    BuilderImpl(BuilderImpl const&) = delete;", "    BuilderImpl& operator=(BuilderImpl const&) = delete;",
           "    virtual ~BuilderImpl();", "",
           "    // doSet members only store: the bit is set by setOrAdd and by the set members.", ]
    for p in e.fields:
        out.append(f"    void doSet{p.cap}({p.parameter} value) {{ {p.name} = value; }}")
    values = e.values
    if values:
        out += ["", "    // The recorded value, else the initial one."]
        for p in values:
            out.append(f"    {p.cpp_type} get{p.cap}() const;")
    out += ["", "    // Store and set the bit, for callers that build without Values."]
    for p in e.fields:
        out.append(f"    void set{p.cap}({p.parameter} value);")
    out += ["", "    // The property index after storing, or -1 (nothing stored) for a property this class",
            "    // does not take that way.",
            "    int doSetOrAdd(qd::zero::meta::Property const& property, qd::zero::Value const& value);",
            "    int doSetOrAdd(qd::zero::meta::Property const& property, std::unique_ptr<qd::zero::ModelElement::Builder>& child);",
            "", "    qd::zero::ModelElement::Builder& builder;"]
    for p in e.fields:
        out.append(f"    {p.cpp_type} {p.name}{p.initial};")
    out.append("};")
    return out


def builder_class(e):
    return [f"class {e.name}::Builder : public {e.name}::Impl::BuilderBase<{e.name}::Builder> {{", "public:",
            "    using BuilderBase::BuilderBase;", "",
            "    qd::zero::meta::Class getMetaClass() const override;", "};"]


def constrainables_class(e):
    out = ["// The instance-level query handles of one query, one per property in field order.",
           f"class {e.name}::Constrainables : public qd::zero::ModelElement::Constrainables {{", "public:",
           "    Constrainables(qd::zero::query::AbstractQuery& query, qd::zero::meta::Class const& metaClass,",
           "                   qd::zero::query::SearchClassMatchMode mode);",
           "    // The class is this element class's, whatever the query.",
           "    explicit Constrainables(",
           "        std::pair<qd::zero::query::AbstractQuery&, qd::zero::query::SearchClassMatchMode const> const& target);",
           "    ~Constrainables();", ""]
    for p in e.fields:
        out.append(f"    {instance_query_type(p)} {p.name};")
    out.append("};")
    return out


def source(e):
    c = e.name
    out = [banner(e).rstrip("\n"), "", f'#include "{e.module_prefix}.hpp"', ""]
    for module in sorted({p.target_module for p in e.references if p.target_module != e.module_prefix}):
        out.append(f'#include "{module}.hpp"')
    out.append('#include "model/metapackage/MetaPackageKor_datamodel.hpp"')
    out.append('#include "model/pattern/ChangeStorage.hpp"')
    out.append('#include "model/pattern/Creation.hpp"')
    out.append('#include "model/pattern/Reflection.hpp"')
    if e.references:
        out.append('#include "model/pattern/SingleReference.hpp"')
    if e.values:
        out.append('#include "model/pattern/ValueProperty.hpp"')
    out += ["", f"namespace {e.namespace} {{", "", "namespace {", "",
            "using Package = MetaPackageKor_datamodel;", "",
            "// One descriptor per property: kind, index, meta handle, its fields in Impl, Storage and",
            "// BuilderImpl, and the public setter that reflection and building write through."]
    for p in e.fields:
        fields = (f"&{c}::Impl::{p.name}, &{c}::Impl::Storage::{p.name}, &{c}::Impl::BuilderImpl::{p.name}, "
                  f"&{c}::Impl::set{p.cap}")
        if p.is_reference:
            out.append(f"using {p.descriptor} = pattern::SingleReference<{p.cpp_type}, {p.index}, &Package::{p.meta},")
        else:
            out.append(f"using {p.descriptor} = pattern::ValueProperty<{p.kind_type}, {p.index}, &Package::{p.meta},")
        out.append(f"    {fields}>;")
    out += ["", "using Properties = pattern::PropertyList<" + ", ".join(p.descriptor for p in e.fields) + ">;",
            "", "} // namespace", ""]
    out += ["// ---------------------------------------------------------------- handle", "",
            f"{c}::{c}(Impl* impl) noexcept : ElementHandle(impl) {{}}", "",
            f"qd::zero::meta::Class const& {c}::metaClass() {{ return pattern::metaHandle<&Package::{e.meta_class}>(); }}", ""]
    for p in e.properties:
        q = query_type(p, c)
        out += [f"{q} const& {c}::{p.name}()", "{",
                f"    return qd::zero::query::classLevel<{q}, &Package::{p.meta}>();", "}", ""]
    out += ["// ---------------------------------------------------------------- Impl", "",
            f"{c}::Impl::Impl(qd::zero::Model const& model, boost::uuids::uuid const& id)",
            "    : qd::zero::ModelElement::Impl(model.getImpl(), id)", "{", "}", "",
            f"{c}::Impl::Impl(BuilderImpl& builder, boost::uuids::uuid const& id)",
            "    : qd::zero::ModelElement::Impl(builder.builder, id)", "{",
            "    pattern::buildFrom<Properties>(*this, builder);", "}", "",
            f"{c}::Impl::~Impl() {{ pattern::markDeleting(*this); }}", ""]
    for p in e.properties:
        if p.is_reference:
            out += [f"{p.cpp_type} {c}::Impl::get{p.cap}() const {{ return pattern::resolveReference<{p.descriptor}>(*this); }}",
                    f"bool {c}::Impl::has{p.cap}() const noexcept {{ return {p.descriptor}::has(*this); }}",
                    f"void {c}::Impl::basicSet{p.cap}({p.parameter} value) {{ pattern::basicSetReference<{p.descriptor}>(*this, value); }}",
                    f"void {c}::Impl::set{p.cap}({p.parameter} value) {{ pattern::setReference<{p.descriptor}>(*this, value); }}", ""]
        else:
            out += [f"void {c}::Impl::set{p.cap}({p.parameter} value) {{ pattern::setValueProperty<{p.descriptor}>(*this, value); }}", ""]
    out += [f"{c} {c}::Impl::This() const {{ return pattern::handleOf<{c}>(*this); }}", "",
            f"void {c}::Impl::cascadeCreation(BuilderImpl& builder) {{ pattern::cascadeCreation<Properties>(*this, builder); }}", "",
            f"qd::zero::meta::Class {c}::Impl::getMetaClass() const {{ return {c}::metaClass(); }}", "",
            f"bool {c}::Impl::hasPropertyValue(qd::zero::meta::Property const& property, {TAG} const& tag) const",
            "{", "    return pattern::hasPropertyValue<Properties>(*this, property, tag);", "}", "",
            f"qd::zero::Value {c}::Impl::getPropertyValue(qd::zero::meta::Property const& property, {TAG} const& tag) const",
            "{", "    return pattern::getPropertyValue<Properties>(*this, property, tag);", "}", "",
            f"void {c}::Impl::setPropertyValue(qd::zero::meta::Property const& property, qd::zero::Value const& value,",
            f"{' ' * len(f'void {c}::Impl::setPropertyValue(')}{TAG} const& tag)",
            "{", "    pattern::setPropertyValue<Properties>(*this, property, value, tag);", "}", "",
            f"qd::zero::meta::Property {c}::Impl::getPropertyByIndex(std::uint64_t index) const",
            "{", "    return pattern::getPropertyByIndex<Properties>(*this, index);", "}", "",
            f"void {c}::Impl::inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)",
            "{", "    pattern::inverseAdd<Properties>(*this, element, property);", "}", "",
            f"void {c}::Impl::inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)",
            "{", "    pattern::inverseRemove<Properties>(*this, element, property);", "}", "",
            f"bool {c}::Impl::inverseContainsProxyTo(qd::zero::ModelElement const& element,",
            f"{' ' * len(f'bool {c}::Impl::inverseContainsProxyTo(')}qd::zero::meta::Property const& property) const",
            "{", "    return pattern::inverseContainsProxyTo<Properties>(*this, element, property);", "}", "",
            f"void {c}::Impl::disassociateIncoming() {{ pattern::disassociateIncoming<Properties>(*this); }}", "",
            "// Both arguments are ignored: every reference is simply dropped.",
            f"void {c}::Impl::convertReferencesToProxies(bool, boost::optional<qd::zero::ProxyId> const&)",
            "{", "    pattern::convertReferencesToProxies<Properties>(*this);", "}", "",
            f"void {c}::Impl::basicDisassociateAll() {{ pattern::basicDisassociateAll<Properties>(*this); }}", "",
            f"{c}::Impl::Changes* {c}::Impl::createChanges() const {{ return pattern::createChanges<Properties>(*this); }}", "",
            f"{FRAMEWORK_STORAGE}* {c}::Impl::createStorage() const {{ return pattern::createStorage<Properties>(*this); }}", "",
            f"void {c}::Impl::copyValue({FRAMEWORK_STORAGE}* storage, std::uint64_t index) const",
            "{", "    pattern::copyValue<Properties>(*this, storage, index);", "}", "",
            f"void {c}::Impl::copyStateFromStorage({FRAMEWORK_STORAGE}* storage)",
            "{", "    pattern::copyStateFromStorage<Properties>(*this, storage);", "}", ""]
    out += ["// ---------------------------------------------------------------- Storage", "",
            f"void {c}::Impl::Storage::revertUnchanged(qd::zero::ModelElementImpl& element)",
            "{", "    pattern::revertUnchanged<Properties>(*this, static_cast<Impl&>(element));", "}", "",
            f"qd::zero::Value {c}::Impl::Storage::getOldValue(qd::zero::meta::Property const& property, {TAG} const& tag) const",
            "{", "    return pattern::getOldValue<Properties>(*this, property, tag);", "}", ""]
    out += ["// ---------------------------------------------------------------- BuilderImpl and Builder", "",
            f"{c}::Impl::BuilderImpl::~BuilderImpl() = default;", ""]
    for p in e.values:
        out.append(f"{p.cpp_type} {c}::Impl::BuilderImpl::get{p.cap}() const {{ return pattern::recordedValue<{p.descriptor}>(*this); }}")
    if e.values:
        out.append("")
    for p in e.fields:
        out.append(f"void {c}::Impl::BuilderImpl::set{p.cap}({p.parameter} value) {{ pattern::record<{p.descriptor}>(*this, value); }}")
    out += ["", f"int {c}::Impl::BuilderImpl::doSetOrAdd(qd::zero::meta::Property const& property, qd::zero::Value const& value)",
            "{", "    return pattern::doSetOrAdd<Properties>(*this, property, value);", "}", "",
            f"int {c}::Impl::BuilderImpl::doSetOrAdd(qd::zero::meta::Property const& property,",
            f"{' ' * len(f'int {c}::Impl::BuilderImpl::doSetOrAdd(')}std::unique_ptr<qd::zero::ModelElement::Builder>& child)",
            "{", "    return pattern::doSetOrAdd<Properties>(*this, property, child);", "}", "",
            f"qd::zero::meta::Class {c}::Builder::getMetaClass() const {{ return {c}::metaClass(); }}", ""]
    out += ["// ---------------------------------------------------------------- Constrainables", "",
            f"{c}::Constrainables::Constrainables(qd::zero::query::AbstractQuery& query, qd::zero::meta::Class const& metaClass,",
            f"{' ' * len(f'{c}::Constrainables::Constrainables(')}qd::zero::query::SearchClassMatchMode mode)",
            "    : qd::zero::ModelElement::Constrainables(query, metaClass, mode)"]
    for p in e.fields:
        out.append(f"    , {p.name}(qd::zero::query::InstanceAttachment(*this), pattern::metaHandle<&Package::{p.meta}>())")
    out += ["{", "}", "",
            f"{c}::Constrainables::Constrainables(",
            "    std::pair<qd::zero::query::AbstractQuery&, qd::zero::query::SearchClassMatchMode const> const& target)",
            f"    : Constrainables(target.first, {c}::metaClass(), target.second)", "{", "}", "",
            f"{c}::Constrainables::~Constrainables() = default;", "", f"}} // namespace {e.namespace}"]
    return "\n".join(out) + "\n"


def outputs():
    """Every file the targets produce: path relative to the root, and text."""
    files = {}
    for target in TARGETS:
        for element in load_classes(target["schema"], target["classes"], target["out"]):
            files[f"{element.module_prefix}Handle.hpp"] = handle_header(element)
            files[f"{element.module_prefix}.hpp"] = full_header(element)
            files[f"{element.module_prefix}.cpp"] = source(element)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    stale = 0
    for path, text in outputs().items():
        file = ROOT / path
        current = file.read_text() if file.exists() else ""
        if current == text:
            continue
        if args.check:
            stale += 1
            sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                       f"{path} (committed)", f"{path} (generated now)"))
        else:
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text(text)
            print(f"wrote {path}")
    if stale:
        print(f"{stale} generated file(s) differ from what {GENERATOR} writes now; run it and commit the result.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
