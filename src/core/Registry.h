#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

// A service that releases timers or connections when it is removed from the registry.
class Disposable {
public:
    virtual ~Disposable() = default;
    virtual void onDispose() = 0;
};

// The global service registry: lazy singletons and factories keyed by type.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() { reset(); }

    // A ready object, held as the singleton of T.
    template <typename T>
    void registerSingleton(std::shared_ptr<T> instance) {
        Entry& entry = replace(typeid(T));
        entry.instance = std::move(instance);
        entry.dispose = disposerFor<T>();
        m_creationOrder.push_back(typeid(T));
    }

    // The singleton of T, built by `build` at its first lookup.
    template <typename T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> build) {
        Entry& entry = replace(typeid(T));
        entry.build = [build = std::move(build)]() -> std::shared_ptr<void> { return build(); };
        entry.dispose = disposerFor<T>();
    }

    // A new T on every lookup, built from the parameters given to create().
    template <typename T, typename... Params>
    void registerFactory(std::function<std::shared_ptr<T>(Params...)> build) {
        Entry& entry = replace(typeid(T));
        entry.factory = std::move(build);
    }

    template <typename T>
    bool isRegistered() const {
        return m_entries.contains(typeid(T));
    }

    template <typename T>
    T& get() {
        return *static_cast<T*>(singleton(typeid(T)).get());
    }

    template <typename T>
    std::shared_ptr<T> getShared() {
        return std::static_pointer_cast<T>(singleton(typeid(T)));
    }

    template <typename T, typename... Params>
    std::shared_ptr<T> create(Params... params) {
        auto it = m_entries.find(typeid(T));
        if (it == m_entries.end() || !it->second.factory.has_value())
            throw std::logic_error(std::string("no factory registered for ") + typeid(T).name());
        using Factory = std::function<std::shared_ptr<T>(Params...)>;
        const auto* factory = std::any_cast<Factory>(&it->second.factory);
        if (!factory)
            throw std::logic_error(std::string("factory parameters do not match for ") + typeid(T).name());
        return (*factory)(std::move(params)...);
    }

    // Removes T, running its dispose hook if it was created.
    template <typename T>
    void unregister() {
        remove(typeid(T));
    }

    // Removes everything, newest first, running the dispose hooks. For shutdown and tests.
    void reset();

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> build;
        std::any factory;
        std::function<void(void*)> dispose;
        bool building = false;
    };

    template <typename T>
    static std::function<void(void*)> disposerFor() {
        if constexpr (std::is_base_of_v<Disposable, T>)
            return [](void* object) { static_cast<T*>(object)->onDispose(); };
        else
            return {};
    }

    Entry& replace(std::type_index type);
    void remove(std::type_index type);
    std::shared_ptr<void> singleton(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
};

// The process-wide registry.
extern Registry di;
