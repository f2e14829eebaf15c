#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

// Owns the state holders of a run. A holder is made the first time it is asked for and then kept
// until the container goes. Tests swap the whole container, or set a factory for a holder type
// before its first use.
class ProviderContainer {
public:
    ProviderContainer();
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The container that the access points use; a default one is made on first use.
    [[nodiscard]] static ProviderContainer& current();
    // Destroys the current container with every holder in it; `next`, or a fresh container, takes
    // its place.
    static void replace(std::unique_ptr<ProviderContainer> next = nullptr);

    template <typename Holder>
    void overrideWith(std::function<std::unique_ptr<Holder>()> factory) {
        m_factories.insert_or_assign(
            std::type_index(typeid(Holder)),
            [factory = std::move(factory)]() -> std::unique_ptr<QObject> { return factory(); });
    }

    template <typename Holder>
    [[nodiscard]] Holder& get() {
        if (QObject* existing = find(typeid(Holder))) return static_cast<Holder&>(*existing);
        std::unique_ptr<QObject> created;
        if (const auto factory = m_factories.find(typeid(Holder)); factory != m_factories.end()) {
            created = factory->second();
        } else if constexpr (std::is_constructible_v<Holder, ProviderContainer&>) {
            created = std::make_unique<Holder>(*this);
        } else {
            created = std::make_unique<Holder>();
        }
        return static_cast<Holder&>(store(typeid(Holder), std::move(created)));
    }

    template <typename Holder>
    [[nodiscard]] bool contains() const {
        return find(typeid(Holder)) != nullptr;
    }

private:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    [[nodiscard]] QObject* find(std::type_index type) const;
    QObject& store(std::type_index type, std::unique_ptr<QObject> holder);

    // In creation order, so that a holder goes before the holders it was built on.
    std::vector<std::pair<std::type_index, std::unique_ptr<QObject>>> m_holders;
    std::unordered_map<std::type_index, Factory> m_factories;
};

// Installs a container for the lifetime of the scope, then puts a fresh one back.
class ProviderScope {
public:
    explicit ProviderScope(
        std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>());
    ~ProviderScope();
    ProviderScope(const ProviderScope&) = delete;
    ProviderScope& operator=(const ProviderScope&) = delete;

    [[nodiscard]] ProviderContainer& container() const { return ProviderContainer::current(); }
};
