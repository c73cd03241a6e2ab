/*
 * Does the untemplated part of moving property values across the host boundary. Text goes out as a
 * new host string and comes back through extractString. An element setter first asks whether its
 * input clears the reference, and refuses input that yields no element. Collections go out bound
 * under a class name chosen here from their run-time kind.
 */
#include "binding/elements/HostValues.hpp"

#include "obel/factory/ExtractString.hpp"
#include "qd/zero/collections/GenericCollectionInterface.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"


namespace vel::wq {

OBXValue HostValue<std::u16string>::toWord(std::u16string const& value)
{
    return wordOfArray(yxCreateString_UTF16(value.data(), value.size()));
}

std::u16string HostValue<std::u16string>::fromWord(OBXValue word)
{
    return obel::factory::extractString(arrayOfWord(word));
}

bool clearsReference(yxArray_tag const* array)
{
    // Null does not count as clearing: in fromWord it goes on to extract, gives no element and is
    // refused.
    return array != nullptr && yxGetNumberOfElements(array) == 0;
}

void refuseElementInput(obel::InternedName className)
{
    // Must not return: fromWord would otherwise hand back the empty element, just as if the caller
    // had cleared the reference.
    qd::zero::reportException(qd0::messages::CannotCastIncompatibleTypes(className.str()));
}

obel::InternedName hostClassOfCollection(qd::zero::ReferenceCollection const* collection)
{
    // Stays the answer for a null collection and for one without a generic interface.
    char const* name = "qd.zero.Set";
    if (qd::zero::GenericCollectionInterface const* generic
        = collection == nullptr ? nullptr : collection->getGenericInterface()) {
        if (generic->isSequenceInterface()) {
            name = "qd.zero.Sequence";
        } else if (generic->isMapInterface()) {
            name = "qd.zero.Map";
        } else if (generic->isMultimapInterface()) {
            name = "qd.zero.Multimap";
        }
    }
    return obel::internal::makeInterned(name);
}

obel::InternedName hostClassOfCollection(qd::zero::AbstractPrimitiveCollection const* collection)
{
    int const kind = collection == nullptr ? -1 : collection->getKind();
    char const* name = kind == qd::zero::AbstractPrimitiveCollection::SequenceKind ? "qd.zero.PrimitiveSequence"
                       : kind == qd::zero::AbstractPrimitiveCollection::AssociativeKind
                           ? "qd.zero.PrimitiveAssociativeCollection"
                           : "qd.zero.PrimitiveSet";
    return obel::internal::makeInterned(name);
}

} // namespace vel::wq
