"""Reads a schema file (see vel_schema.json) into the objects the emitters write from.

A schema names its namespace, its metamodel package (the class that holds one
handle per schema element, the root package's identifier and URI), its
enumerations with their literals, and its classes with their properties in
index order. Every element carries its fixed identifier. A property has a
`name`, a `kind` (one of kinds.KINDS) and, by kind, `type` (an enumeration),
`target` (a class of the schema, or one of another schema with `targetModule`,
its header path without suffix) and `key` (the target's property that keys a
containment map). A class with "generate": false is described to the
metamodel but has no element code yet.
"""

import json
from dataclasses import dataclass, field
from pathlib import Path

import kinds


def cap(name):
    return name[0].upper() + name[1:]


class Named:
    """A type of the package: its scoped C++ name and the dotted name the registry knows it by."""

    @property
    def scoped(self):
        return f"{self.namespace}::{self.name}"

    @property
    def dotted(self):
        return f"{self.namespace.replace('::', '.')}.{self.name}"


@dataclass
class Literal:
    name: str
    value: int
    id: str
    member: str


@dataclass
class Enumeration(Named):
    name: str
    id: str
    literals: list
    member: str
    namespace: str



@dataclass
class Property:
    owner: "ElementClass"
    name: str
    index: int
    kind: "kinds.Kind"
    id: str
    member: str
    enumeration: Enumeration = None
    target: str = ""  # the target class as written in the class's namespace
    target_class: "ElementClass" = None  # when the target is a class of this schema
    target_module: str = ""  # the target's header path without suffix
    target_forward: tuple = ()  # (namespace, class) of the target
    key: "Property" = None  # the target's property that keys this containment map

    @property
    def cap(self):
        return cap(self.name)

    @property
    def descriptor(self):
        return cap(self.name) + "Property"


@dataclass
class ElementClass(Named):
    package: "Package"
    name: str
    id: str
    doc: str
    generate: bool
    member: str
    properties: list = field(default_factory=list)  # in index order

    @property
    def namespace(self):
        return self.package.namespace


    @property
    def module(self):
        """The include path of the class's files without suffix."""
        return f"{self.package.out}/{self.name}"

    @property
    def fields(self):
        """The properties in field order: values and the integer list, single references, collections."""
        return sorted(self.properties, key=lambda p: (p.kind.group, p.index))

    @property
    def keyed_maps(self):
        """The generated containment maps of the schema that key members of this class by one of its properties."""
        return [p for c in self.package.generated for p in c.properties
                if p.key is not None and p.target_class is self]


@dataclass
class Package:
    namespace: str
    name: str
    meta_package: str
    root_id: str
    root_uri: str
    schema_path: str
    out: str  # folder of the element code, relative to the repository root (also the include prefix)
    meta_out: str  # folder of the metamodel package's files
    enumerations_header: str
    classes: list = field(default_factory=list)
    enumerations: list = field(default_factory=list)

    @property
    def generated(self):
        return [c for c in self.classes if c.generate]

    @property
    def meta_header(self):
        return f"{self.meta_out}/{self.meta_package}.hpp"


def load(root, target):
    schema_path = target["schema"]
    spec = json.loads((Path(root) / schema_path).read_text())
    namespace = spec["namespace"]
    pkg = spec["package"]
    package = Package(namespace=namespace, name=pkg["name"], meta_package=pkg["metaPackage"],
                      root_id=pkg["rootId"], root_uri=pkg["rootUri"], schema_path=schema_path,
                      out=target["out"], meta_out=target["metaOut"],
                      enumerations_header=target.get("enumerationsHeader", ""))
    for e in spec.get("enumerations", []):
        literals = [Literal(l["name"], i + 1, l["id"], f"m_{e['name']}_{l['name']}") for i, l in enumerate(e["literals"])]
        package.enumerations.append(Enumeration(e["name"], e["id"], literals, f"m_{e['name']}Enum", namespace))
    enums = {e.name: e for e in package.enumerations}
    for c in spec["classes"]:
        package.classes.append(ElementClass(package, c["name"], c["id"], c.get("doc", ""), c.get("generate", True),
                                            f"m_{c['name']}Class"))
    by_name = {c.name: c for c in package.classes}
    for c, cspec in zip(package.classes, spec["classes"]):
        for i, p in enumerate(cspec["properties"]):
            c.properties.append(make_property(package, c, by_name, enums, i + 1, p))
    for c, cspec in zip(package.classes, spec["classes"]):
        for p, pspec in zip(c.properties, cspec["properties"]):
            if "key" in pspec:
                p.key = next(k for k in p.target_class.properties if k.name == pspec["key"])
    return package


def make_property(package, owner, by_name, enums, index, spec):
    name, kind_name = spec["name"], spec["kind"]
    if kind_name not in kinds.KINDS:
        raise SystemExit(f"{owner.name}.{name}: unknown kind {kind_name}")
    p = Property(owner, name, index, kinds.KINDS[kind_name], spec["id"], f"m_{owner.name}_{name}")
    if "type" in spec:
        p.enumeration = enums[spec["type"]]
    if "target" in spec:
        target = spec["target"]
        if target in by_name:
            p.target_class = by_name[target]
            p.target, p.target_module, p.target_forward = target, f"{package.out}/{target}", (package.namespace, target)
        else:
            ns, _, cls = target.rpartition("::")
            p.target, p.target_module, p.target_forward = target, spec["targetModule"], (ns, cls)
    return p
