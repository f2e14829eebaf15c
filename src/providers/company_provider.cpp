/*
 * Wires CompanyNotifier to company_service::getCompanies as its default loader; companyProvider
 * returns the instance held by the current ProviderContainer.
 */
#include "providers/company_provider.h"

#include "providers/provider_container.h"
#include "services/utilities/company_service.h"

CompanyNotifier::CompanyNotifier(Loader loader) : ListNotifier(std::move(loader)) {}

CompanyNotifier::Loader CompanyNotifier::defaultLoader() {
    return &company_service::getCompanies;
}

CompanyNotifier& companyProvider() {
    return ProviderContainer::current().get<CompanyNotifier>();
}
