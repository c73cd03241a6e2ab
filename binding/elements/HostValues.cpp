#include "binding/elements/HostValues.hpp"

#include "binding/support/HostClass.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/ExtractString.hpp"
#include "qd/zero/collections/GenericCollectionInterface.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "yx/UniqueArray.hpp"

#include <cstring>

namespace vel::wq {

OBXValue HostValue<std::u16string>::toWord(std::u16string const& value)
{
    return wordOfArray(yxCreateString_UTF16(value.data(), value.size()));
}

std::u16string HostValue<std::u16string>::fromWord(OBXValue word)
{
    return obel::factory::extractString(arrayOfWord(word));
}

yxArray_tag* enumerationObject(obel::InternedName className, std::int32_t value)
{
    obel::OBXClass& hostClass = qd::zero::wq::requireHostClass(className);
    yx::UniqueArray const matrix(yxCreateNumericMatrix(1, 1, yx::Int32, yx::Real));
    std::memcpy(yxGetData(matrix.get()), &value, sizeof value);
    return omCreateBuiltinBasedArrayFromUnderlyingArray(hostClass.getDataType(), matrix.get());
}

std::int32_t enumerationValue(yxArray_tag const* array, obel::InternedName className)
{
    // A member of another enumeration, a number or an empty array names no
    // literal of this one: storing it would lose the value without a word.
    if (array == nullptr || !omIsOBEL(array) || !yxIsClass(array, className.c_str())
        || omGetNumberOfElementsInUnderlyingArray(array) == 0) {
        qd::zero::reportException(qd0::messages::CannotCastIncompatibleTypes(className.str()));
    }
    std::int32_t value = 0;
    std::memcpy(&value, yxGetData(omGetUnderlyingArray(array)), sizeof value);
    return value;
}

bool clearsReference(yxArray_tag const* array)
{
    return array != nullptr && yxGetNumberOfElements(array) == 0;
}

void refuseElementInput(obel::InternedName className)
{
    qd::zero::reportException(qd0::messages::CannotCastIncompatibleTypes(className.str()));
}

obel::InternedName hostClassOfCollection(qd::zero::ReferenceCollection const* collection)
{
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
