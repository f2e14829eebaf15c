/*
 * Wires AddressNotifier to address_service::getAddresses as its default loader; addressProvider
 * returns the instance held by the current ProviderContainer.
 */
#include "providers/address_provider.h"

#include "providers/provider_container.h"
#include "services/utilities/address_service.h"

AddressNotifier::AddressNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

AddressNotifier::Loader AddressNotifier::defaultLoader() {
    return &address_service::getAddresses;
}

AddressNotifier& addressProvider() {
    return ProviderContainer::current().get<AddressNotifier>();
}
