#pragma once

#include "models/company.h"
#include "providers/list_notifier.h"

// The partner transport companies with their vehicles.
class CompanyNotifier : public ListNotifier<Company> {
public:
    explicit CompanyNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllCompanies() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] CompanyNotifier& companyProvider();
