#include "core/ReferenceListeners.h"

#include <utility>
#include <vector>

namespace core {

ReferenceListeners::Subscription& ReferenceListeners::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_id = other.m_id;
    }
    return *this;
}

void ReferenceListeners::Subscription::reset()
{
    if (m_owner)
        m_owner->m_listeners.erase(m_id);
    m_owner = nullptr;
}

ReferenceListeners::Subscription ReferenceListeners::listen(std::function<void()> listener)
{
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return Subscription(*this, id);
}

void ReferenceListeners::notify() const
{
    // A listener may end subscriptions (its own or another's, by closing a window): each one is
    // looked up again just before its call, and called from a copy.
    std::vector<int> ids;
    ids.reserve(m_listeners.size());
    for (const auto& entry : m_listeners)
        ids.push_back(entry.first);
    for (const int id : ids) {
        const auto found = m_listeners.find(id);
        if (found == m_listeners.end())
            continue;
        const std::function<void()> listener = found->second;
        listener();
    }
}

}  // namespace core
