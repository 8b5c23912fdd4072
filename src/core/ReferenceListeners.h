#pragma once

#include <functional>
#include <map>
#include <utility>

namespace core {

// Whoever shows something built from the shared references (the reasons of the lines grid)
// hears when the data module reopens them, whichever part of the program did it: a reference
// update, the import, a settings or references dialog. GUI thread only.
class ReferenceListeners {
public:
    // Keeps a listener registered for as long as it lives; must not outlive the listeners.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(ReferenceListeners& owner, int id) : m_owner(&owner), m_id(id) {}
        ~Subscription() { reset(); }
        Subscription(Subscription&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)), m_id(other.m_id) {}
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void reset();

    private:
        ReferenceListeners* m_owner = nullptr;
        int m_id = 0;
    };

    [[nodiscard]] Subscription listen(std::function<void()> listener);
    // Calls every listener, in the order they came; one may end its own subscription meanwhile.
    void notify() const;

private:
    std::map<int, std::function<void()>> m_listeners;
    int m_nextId = 1;
};

}  // namespace core
