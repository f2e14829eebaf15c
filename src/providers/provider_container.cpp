#include "providers/provider_container.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<ProviderContainer>& currentSlot() {
    static std::unique_ptr<ProviderContainer> slot;
    return slot;
}

// Holders own QObjects tied to the application (network manager users, the connectivity backend):
// let them go while the application object still exists.
void releaseAtExit() {
    currentSlot().reset();
}

}  // namespace

ProviderContainer::ProviderContainer() = default;

ProviderContainer::~ProviderContainer() {
    while (!m_holders.empty()) m_holders.pop_back();
}

ProviderContainer& ProviderContainer::current() {
    auto& slot = currentSlot();
    if (!slot) replace();
    return *slot;
}

void ProviderContainer::replace(std::unique_ptr<ProviderContainer> next) {
    static bool cleanupRegistered = false;
    if (!cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(releaseAtExit);
        cleanupRegistered = true;
    }
    auto& slot = currentSlot();
    // Install the new container before the old one dies, so nothing reached from a dying holder
    // sees an empty slot.
    std::unique_ptr<ProviderContainer> previous =
        std::exchange(slot, next ? std::move(next) : std::make_unique<ProviderContainer>());
    previous.reset();
}

QObject* ProviderContainer::find(std::type_index type) const {
    for (const auto& [key, holder] : m_holders) {
        if (key == type) return holder.get();
    }
    return nullptr;
}

QObject& ProviderContainer::store(std::type_index type, std::unique_ptr<QObject> holder) {
    m_holders.emplace_back(type, std::move(holder));
    return *m_holders.back().second;
}

ProviderScope::ProviderScope(std::unique_ptr<ProviderContainer> container) {
    ProviderContainer::replace(std::move(container));
}

ProviderScope::~ProviderScope() {
    ProviderContainer::replace();
}
