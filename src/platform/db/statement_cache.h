#pragma once

// The statements a link keeps prepared, by text, most recently used first. A statement read on
// demand is taken out while it is stepped, so that nobody else resets it meanwhile, and given
// back when it ends.

#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <utility>

namespace vorna::db {

template <typename Statement> class StatementCache
{
public:
    static constexpr int kMaxEntries = 64;

    explicit StatementCache(int maxEntries = kMaxEntries) : m_max(maxEntries) {}

    Statement* find(const QString& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return m_entries.front().second.get();
    }

    // Keeps a statement; the least recently used one goes when the cache is full, and is
    // handed back so that the link can release it on the engine.
    std::unique_ptr<Statement> insert(const QString& key, std::unique_ptr<Statement> statement)
    {
        m_entries.emplace_front(key, std::move(statement));
        m_index.insert(key, m_entries.begin());
        if (int(m_entries.size()) <= m_max)
            return nullptr;
        m_index.remove(m_entries.back().first);
        std::unique_ptr<Statement> evicted = std::move(m_entries.back().second);
        m_entries.pop_back();
        return evicted;
    }

    std::unique_ptr<Statement> take(const QString& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        std::unique_ptr<Statement> statement = std::move(it.value()->second);
        m_entries.erase(it.value());
        m_index.erase(it);
        return statement;
    }

    // A statement taken back; one made meanwhile for the same text stays instead.
    std::unique_ptr<Statement> giveBack(const QString& key, std::unique_ptr<Statement> statement)
    {
        if (m_index.contains(key))
            return statement;
        return insert(key, std::move(statement));
    }

    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }

    int size() const { return int(m_entries.size()); }

private:
    using Entry = std::pair<QString, std::unique_ptr<Statement>>;
    int m_max;
    std::list<Entry> m_entries;
    QHash<QString, typename std::list<Entry>::iterator> m_index;
};

} // namespace vorna::db
