/*
 * Defines the out-of-line destructors of the query types and the constructor that binds a query to
 * the class it selects.
 */
#include "qd/zero/query/Query.hpp"

#include <stdexcept>

namespace qd::zero::query {

AbstractQuery::~AbstractQuery() = default;

} // namespace qd::zero::query

namespace qd::zero {

ModelElement::Constrainables::Constrainables(query::AbstractQuery& query, meta::Class const& metaClass,
                                             query::SearchClassMatchMode mode)
    : m_query(&query), m_metaClass(metaClass), m_mode(mode)
{
    // The query is held by address only, so it must outlive this object.
    if (metaClass.isNull()) {
        throw std::invalid_argument("the constrainables of a query need the class it selects");
    }
}

ModelElement::Constrainables::~Constrainables() = default;

} // namespace qd::zero
