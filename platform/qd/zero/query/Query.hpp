#pragma once
// The framework side of query handles: the query under construction, how it
// matches classes, and the attachments that say what a condition applies to.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/meta/Handles.hpp"

namespace qd::zero::query {

// A query being built; its evaluation is the framework's.
class AbstractQuery {
public:
    AbstractQuery() = default;
    AbstractQuery(AbstractQuery const&) = delete;
    AbstractQuery& operator=(AbstractQuery const&) = delete;
    virtual ~AbstractQuery();
};

enum class SearchClassMatchMode {
    ExactClass,
    IncludeSubclasses,
};

// Class level: a condition on every element of class C; nothing stored at run time.
template <class C>
struct MetaclassAttachment {};

} // namespace qd::zero::query

namespace qd::zero {

// The instance-level handles of a query: the query, the class it selects and
// how. Each element class derives its own, holding one handle per property;
// the handles point back at their holder, so it can be neither copied nor moved.
//
// It has no virtual operations; the destructor is protected so that no
// holder is ever destroyed through this base.
class ModelElement::Constrainables {
public:
    // Throws std::invalid_argument when `metaClass` is empty.
    Constrainables(query::AbstractQuery& query, meta::Class const& metaClass, query::SearchClassMatchMode mode);
    Constrainables(Constrainables const&) = delete;
    Constrainables& operator=(Constrainables const&) = delete;

    query::AbstractQuery& getQuery() const noexcept { return *m_query; }
    meta::Class const& getMetaClass() const noexcept { return m_metaClass; }
    query::SearchClassMatchMode getMatchMode() const noexcept { return m_mode; }

protected:
    ~Constrainables();

private:
    query::AbstractQuery* m_query;
    meta::Class m_metaClass;
    query::SearchClassMatchMode m_mode;
};

} // namespace qd::zero

namespace qd::zero::query {

// Instance level: a condition on the elements bound to one query under construction.
class InstanceAttachment {
public:
    explicit InstanceAttachment(ModelElement::Constrainables const& owner) noexcept : m_owner(&owner) {}
    ModelElement::Constrainables const& getOwner() const noexcept { return *m_owner; }

private:
    ModelElement::Constrainables const* m_owner;
};

} // namespace qd::zero::query
