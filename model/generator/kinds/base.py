"""What every property kind answers; the defaults fit a single value."""

class Kind:
    name = ""
    template = ""  # folder of the kind's templates under templates/kinds
    group = 0  # field order: 0 values and the integer list, 1 single references, 2 reference collections
    pattern_header = ""  # the header of the kind's descriptor in model/pattern
    field_headers = ()  # what the class header needs for the kind's fields
    # Metamodel marks: the ValueFlags code, containment, ordered, unique.
    shape = "Single"
    contains = False
    ordered = True
    unique = True

    def default(self, p):
        """The property's default in the metamodel: None (not set), "absent", or a literal's name."""
        return None

    def type_ref(self, p):
        """The schema table's TypeRef of the property's type."""
        raise NotImplementedError

    # Field types in Impl, Storage and BuilderImpl, with their initialisers.
    def impl_field(self, p):
        raise NotImplementedError

    def storage_field(self, p):
        return self.impl_field(p)

    def builder_field(self, p):
        return self.impl_field(p)

    # Query handle types: class level (static accessor) and instance level; None for no query.
    def class_query(self, p, owner):
        raise NotImplementedError

    def instance_query(self, p):
        raise NotImplementedError

    def words(self, p):
        """The names the templates are filled with."""
        c = p.owner
        return {
            "Class": c.name, "Package": c.package.meta_package, "name": p.name, "Name": p.cap,
            "index": str(p.index), "meta": p.member, "Descriptor": p.descriptor,
            "Field": self.impl_field(p)[0], "Target": p.target,
        }
