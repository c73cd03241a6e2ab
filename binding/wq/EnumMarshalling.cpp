/*
 * Tells text from other input, converts it through the host's type repository and raises the
 * refusal the marshalers share. A missing conversion is reported as null, not thrown, so each
 * caller decides what follows.
 */
#include "binding/wq/EnumMarshalling.hpp"

#include "obel/OBXTypeRepository.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "yx/ArrayInterface.hpp"

namespace qd::zero::wq {

bool isTextLike(yxArray_tag const* array)
{
    yx::ClassId const classId = yxGetClassID(array);
    // A cell array counts whatever its cells hold; judging the contents is left to the conversion.
    return classId == yx::Char || classId == yx::Cell || yxIsA(array, "string");
}

yx::UniqueArray convertThroughAny(yxArray_tag const* input, obel::InternedName className)
{
    // The source type is the same for each call, so it is interned once; the conversion depends on
    // className and is looked up each time.
    static obel::InternedName const any = obel::internal::makeInterned("any");
    obel::OBXTypeConversion* conversion = obel::OBXTypeRepository::getConversion(any, className);
    if (conversion == nullptr) {
        return nullptr;
    }
    return yx::UniqueArray(conversion->convert(input));
}

void refuseIncompatible(obel::InternedName className)
{
    reportException(qd0::messages::CannotCastIncompatibleTypes(className.str()));
}

} // namespace qd::zero::wq
