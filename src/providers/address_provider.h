#pragma once

#include "models/addresse.h"
#include "providers/list_notifier.h"

// The known delivery addresses, reloaded after a personal order so a new address becomes a suggestion.
class AddressNotifier : public ListNotifier<Addresse> {
public:
    explicit AddressNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllAddresses() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] AddressNotifier& addressProvider();
