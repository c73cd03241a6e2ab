/*
 * Converts a metaclass's qualified name to UTF-8 and interns it on each call; hostNameOf keeps the
 * result per element class.
 */
#include "binding/elements/HostNames.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Class.hpp"

namespace vel::wq {

obel::InternedName hostNameOfClass(qd::zero::meta::Class const& metaclass)
{
    if (!metaclass) {
        return obel::InternedName();
    }
    return obel::internal::makeInterned(kq::i18n::ustring_to_utf8(metaclass->getQualifiedName()));
}

} // namespace vel::wq
