/*
 * Implements a model element with two lists whose contents can be saved and restored. copyValue
 * puts a copy of one list into a Storage record, chosen by property index, and
 * copyStateFromStorage writes the saved lists back. The lists carry properties borrowed from other
 * classes' metadata, and those same properties supply the indexes that copyValue compares, so both
 * uses must stay in step.
 */
#include "bench/ListOwner.hpp"

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "model/pattern/Creation.hpp"

#include "qd/zero/Uuid.hpp"
#include "qd/zero/meta/Property.hpp"

namespace vel::bench {

namespace zero = qd::zero;

namespace {

zero::meta::Property const& numbersProperty()
{
    return MetaPackageKor_datamodel::getInstance()->m_Variable_dimensions;
}

zero::meta::Property const& settingsProperty()
{
    return MetaPackageKor_datamodel::getInstance()->m_Actor_inhabitants;
}

std::unique_ptr<IntegerList> makeNumbers(zero::ModelElementImpl* owner)
{
    return std::make_unique<IntegerList>(zero::ModelElement::CollectionPrivateTag(), owner,
                                         numbersProperty().getImpl());
}

std::unique_ptr<SettingsList> makeSettings(zero::ModelElementImpl* owner)
{
    return std::make_unique<SettingsList>(zero::ModelElement::CollectionPrivateTag(), owner, false,
                                          settingsProperty().getImpl(), nullptr);
}

} // namespace

// The lists receive `this` while the element is still under construction; its base part is
// complete by then.
ListOwnerImpl::ListOwnerImpl(zero::Model const& model, zero::Uuid const& id)
    : zero::ModelElementImpl(model.getImpl(), id), m_numbers(makeNumbers(this)), m_settings(makeSettings(this))
{
}

ListOwnerImpl::~ListOwnerImpl()
{
    // Runs while both lists still exist, as members are destroyed only after this body.
    pattern::markDeleting(*this);
}

zero::ModelElementImpl::Storage* ListOwnerImpl::createStorage() const
{
    return new Storage(identifier(), getModel(), getMetaClass(), 12);
}

void ListOwnerImpl::copyValue(zero::ModelElementImpl::Storage* storage, std::uint64_t index) const
{
    auto* const own = static_cast<Storage*>(storage);
    if (index == numbersProperty()->getIndex()) {
        // A saved copy has no owner, unlike the live list. An index matching neither property
        // saves nothing.
        own->oldNumbers = makeNumbers(nullptr);
        own->oldNumbers->copyValues(*m_numbers);
    } else if (index == settingsProperty()->getIndex()) {
        own->oldSettings = makeSettings(nullptr);
        own->oldSettings->basicCopyValues(*m_settings);
    }
}

void ListOwnerImpl::copyStateFromStorage(zero::ModelElementImpl::Storage* storage)
{
    auto* const own = static_cast<Storage*>(storage);
    // Null means that this record holds no copy of the list, so the live one stays as it is.
    if (own->oldNumbers) {
        m_numbers->copyContents(*own->oldNumbers);
    }
    if (own->oldSettings) {
        _basicCopyValues(m_settings.get(), own->oldSettings.get());
    }
    ModelElementImpl::copyStateFromStorage(storage);
}

zero::ModelElement makeListOwner(zero::Model const& model)
{
    return model->adopt(new ListOwnerImpl(model, zero::generateNewUuid()));
}

} // namespace vel::bench
